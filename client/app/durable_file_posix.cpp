/*
 * POSIX form of ReplaceFileDurably. It creates a uniquely named temporary file beside the target
 * with O_EXCL, writes and fsyncs it through WriteAllAndSync, renames it over the target, then
 * fsyncs the folder so the rename itself lasts. A failure before the rename deletes the temporary
 * file.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "client/app/durable_file.h"

namespace yy::app {
namespace {

// write may store fewer bytes than asked, so the loop continues from where it stopped. EINTR is
// retried, and a write of zero bytes counts as failure so the loop cannot spin.
bool WriteAllAndSync(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return fsync(fd) == 0;
}

}  // namespace

bool ReplaceFileDurably(const std::string& path, const std::string& bytes) {
  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // For example "init.ini.4242-7.tmp": the process id keeps processes apart, and the shared
    // serial keeps threads and calls within one process apart.
    temp = path + "." + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // A taken name (EEXIST) moves on to the next serial. Any other error, such as a missing folder
    // or no permission, ends the call at once.
    if (fd < 0 && errno != EEXIST) return false;
  }
  // Only 100 taken names in a row make the call give up.
  if (fd < 0) return false;
  const bool written = WriteAllAndSync(fd, bytes);
  // close always runs first, because it is evaluated before the other checks. The rename happens
  // only after a complete, synced write, so the target never receives part of the bytes.
  if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself is made durable by syncing the folder.
  const size_t slash = path.find_last_of('/');
  // "/a/b/init.ini" gives "/a/b/"; a bare "init.ini" gives ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The folder sync is best effort; its failure does not change the result, since the rename has
  // already happened.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace yy::app
