/*
 * POSIX file operations for the installer: exclusive creation made durable with fsync, a
 * whole-file read in 64 KiB chunks, and a key from the canonical path, upper-cased byte by byte.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <system_error>

#include "client/ui/update/update_files.h"

namespace yy::client {

bool WriteNewFile(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A short write only advances done; a zero or negative return ends the loop.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // fsync and close run even after a failed write, so the descriptor is released; && ok keeps the
  // earlier failure.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (!ok) unlink(path.c_str());
  return ok;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->clear();
  char buffer[1 << 16];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes->append(buffer, static_cast<size_t>(got));
  close(fd);
  // A negative read ends the loop with got below zero, so a read error reports false.
  return got == 0;
}

std::string FilePathKey(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  // If weakly_canonical fails, the absolute path, lexically normalised with symlinks unresolved,
  // is used instead.
  if (ec) real = std::filesystem::absolute(path, ec).lexically_normal();
  std::string key = real.string();
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace yy::client
