/*
 * POSIX versions of the file-system calls declared in file_sys.h, holding file descriptors in the
 * intptr_t handle fields, where -1 means closed. A failed archive read throws ArchiveError(kIo) so
 * that reading can unwind, while writing and path operations return false and leave the decision
 * to the caller.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "standins/sevenzip/file_sys.h"
#include "standins/sevenzip/stream.h"

namespace sevenzip {

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ != -1) close(int(handle_));
}

bool ReadOnlyFile::OpenOne(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Anything but a regular file, such as a folder or a device, is refused; size_ is this file's
  // size alone, and Open adds the volumes that follow it.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  handle_ = fd;
  size_ = uint64_t(st.st_size);
  return true;
}

size_t ReadOnlyFile::ReadOne(uint64_t offset, void* buf, size_t size) {
  // At most 1 GiB is read per call, so the count returned can be short even before the end.
  if (size > (1u << 30)) size = 1u << 30;
  for (;;) {
    const ssize_t n = pread(int(handle_), buf, size, off_t(offset));
    if (n >= 0) return size_t(n);
    // An interrupted read is retried; any other error throws.
    if (errno != EINTR) throw ArchiveError(ErrorKind::kIo, "cannot read the archive");
  }
}

WriteOnlyFile::~WriteOnlyFile() {
  if (handle_ != -1) close(int(handle_));
}

bool WriteOnlyFile::CreateNew(const std::string& path) {
  // O_EXCL makes creation fail when the path exists, and O_NOFOLLOW makes it fail when the path is
  // a symbolic link; the umask further reduces 0644.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool WriteOnlyFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  // write may take only part of the buffer, so the loop advances until everything is written.
  while (size) {
    const ssize_t n = write(int(handle_), p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool WriteOnlyFile::Close() {
  if (handle_ == -1) return true;
  const int r = close(int(handle_));
  // The handle is cleared even when close fails, so the destructor never closes it a second time.
  handle_ = -1;
  return r == 0;
}

PathKind GetPathKind(const std::string& path) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link is reported as kOther.
  if (lstat(path.c_str(), &st) != 0) return PathKind::kMissing;
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  if (S_ISDIR(st.st_mode)) return PathKind::kDirectory;
  return PathKind::kOther;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return true;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) return false;
  // EEXIST covers a folder made by someone else between the stat and the mkdir.
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool ReplaceFileWith(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

bool DeleteFileAt(const std::string& path) { return unlink(path.c_str()) == 0; }

bool SetTimeAndAttributes(const std::string& path, bool isDirectory, bool hasTime, uint64_t fileTime,
                          bool hasAttributes, uint32_t attributes) {
  bool ok = true;
  if (hasTime) {
    constexpr uint64_t kUnixEpoch = 116444736000000000ull;  // 1970-01-01 in FILETIME units
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    // Example: fileTime = kUnixEpoch + 15000000 gives 1 s and 500000000 ns. Times before 1970
    // become the epoch itself, and the access time is left unchanged.
    if (fileTime >= kUnixEpoch) {
      times[1].tv_sec = time_t((fileTime - kUnixEpoch) / 10000000);
      times[1].tv_nsec = long((fileTime - kUnixEpoch) % 10000000) * 100;
    } else {
      times[1].tv_sec = 0;
      times[1].tv_nsec = 0;
    }
    ok = utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
  }
  if (hasAttributes) {
    mode_t mode;
    // For attributes 0x81A48000, the high word 0x81A4 keeps 0644.
    if (attributes & 0x8000) {  // the high word holds POSIX permission bits
      mode = mode_t((attributes >> 16) & 0777);
    } else {
      mode = isDirectory ? 0755 : 0644;
      if (attributes & 1) mode &= ~mode_t(0222);  // read-only
    }
    if (isDirectory) mode |= 0700;  // we must still be able to write into our own folders
    // A failed time update stays a failure even when chmod succeeds.
    ok = chmod(path.c_str(), mode) == 0 && ok;
  }
  return ok;
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return ".";
  return buf;
}

}  // namespace sevenzip
