// The few file-system operations the extractor needs, behind one portable interface.
// Paths are UTF-8 (converted to UTF-16 on Windows). Nothing here follows archive data: callers
// pass only paths they have already made safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sevenzip {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// A file opened for positioned reads.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // A path ending in ".001" opens the numbered volumes that follow it too (".002", ".003", ...
  // as long as they exist), read as one file.
  bool Open(const std::string& path);
  uint64_t Size() const { return size_; }
  // Reads up to size bytes at offset; returns the count (0 at the end). Throws ArchiveError(kIo).
  size_t ReadAt(uint64_t offset, void* buf, size_t size);

 private:
  bool OpenOne(const std::string& path);                       // this file alone (per platform)
  size_t ReadOne(uint64_t offset, void* buf, size_t size);     // within this file (per platform)
  intptr_t handle_ = -1;
  uint64_t size_ = 0;     // with the following volumes
  uint64_t ownSize_ = 0;  // this file's
  std::unique_ptr<ReadOnlyFile> next_;  // the next volume
};

// A new file written from the start.
class WriteOnlyFile {
 public:
  WriteOnlyFile() = default;
  ~WriteOnlyFile();
  WriteOnlyFile(const WriteOnlyFile&) = delete;
  WriteOnlyFile& operator=(const WriteOnlyFile&) = delete;

  // Creates path; fails when it exists already.
  bool CreateNew(const std::string& path);
  bool Write(const void* data, size_t size);
  bool Close();
  bool IsOpen() const { return handle_ != -1; }

 private:
  intptr_t handle_ = -1;
};

enum class PathKind { kMissing, kFile, kDirectory, kOther };
PathKind GetPathKind(const std::string& path);

// Creates the folder and every missing parent.
bool MakeDirectories(const std::string& path);
// Renames from to to, replacing a file at to (also a read-only one).
bool ReplaceFileWith(const std::string& from, const std::string& to);
bool DeleteFileAt(const std::string& path);

// Sets the modification time (Windows FILETIME: 100 ns units since 1601) and the Windows
// attributes (read-only, hidden, system, archive; on POSIX the permission bits 7-Zip keeps in the
// high word, or read-only). Returns false when the file system refused.
bool SetTimeAndAttributes(const std::string& path, bool isDirectory, bool hasTime, uint64_t fileTime,
                          bool hasAttributes, uint32_t attributes);

// The current folder, with no trailing separator.
std::string CurrentDirectory();

}  // namespace sevenzip
