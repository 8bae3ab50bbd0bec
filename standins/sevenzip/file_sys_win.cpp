/*
 * Windows versions of the file-system calls declared in file_sys.h. Each converts its UTF-8 path
 * with Wide, calls the wide-character Win32 functions and keeps HANDLEs in the intptr_t fields.
 * Wide gives an empty string for text that does not convert, and each function taking a path
 * treats that as failure.
 */
#include <windows.h>

#include "base/text.h"
#include "standins/sevenzip/file_sys.h"
#include "standins/sevenzip/stream.h"

namespace sevenzip {
namespace {

std::wstring Wide(const std::string& utf8) { return yy::Utf8ToWide(utf8).value_or(std::wstring()); }

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool ReadOnlyFile::OpenOne(const std::string& path) {
  const std::wstring w = Wide(path);
  if (w.empty()) return false;
  // Sharing read, write and delete lets other programs keep using the archive while it is read.
  HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    CloseHandle(h);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  size_ = uint64_t(size.QuadPart);
  return true;
}

size_t ReadOnlyFile::ReadOne(uint64_t offset, void* buf, size_t size) {
  if (size > (1u << 30)) size = 1u << 30;
  // The offset travels in the OVERLAPPED, so each read names its own position.
  OVERLAPPED ov = {};
  ov.Offset = DWORD(offset);
  ov.OffsetHigh = DWORD(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(AsHandle(handle_), buf, DWORD(size), &got, &ov)) {
    // A read at or past the end reports ERROR_HANDLE_EOF, which becomes a count of 0 as on POSIX.
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    throw ArchiveError(ErrorKind::kIo, "cannot read the archive");
  }
  return got;
}

WriteOnlyFile::~WriteOnlyFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool WriteOnlyFile::CreateNew(const std::string& path) {
  const std::wstring w = Wide(path);
  if (w.empty()) return false;
  // CREATE_NEW fails when the path exists, and share mode 0 keeps others from opening the file
  // while it is written.
  HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(h);
  return true;
}

bool WriteOnlyFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
    DWORD done = 0;
    // A zero count is taken as failure so that the loop cannot spin; each chunk fits in a DWORD.
    if (!WriteFile(AsHandle(handle_), p, chunk, &done, nullptr) || done == 0) return false;
    p += done;
    size -= done;
  }
  return true;
}

bool WriteOnlyFile::Close() {
  if (handle_ == -1) return true;
  const BOOL ok = CloseHandle(AsHandle(handle_));
  handle_ = -1;
  return ok != FALSE;
}

PathKind GetPathKind(const std::string& path) {
  const std::wstring w = Wide(path);
  if (w.empty()) return PathKind::kMissing;
  const DWORD a = GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  // Reparse points, such as symbolic links and junctions, are kOther whatever they point to.
  if (a & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kOther;
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory : PathKind::kFile;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return true;
  const std::wstring w = Wide(path);
  if (w.empty()) return false;
  const DWORD a = GetFileAttributesW(w.c_str());
  // An existing path succeeds only if it is a folder.
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t slash = path.find_last_of("\\/");
  // Stop at a drive root ("C:") or a share root: those cannot be created.
  if (slash != std::string::npos && slash > 0 && !(slash == 2 && path[1] == ':') &&
      !MakeDirectories(path.substr(0, slash)))
    return false;
  // ERROR_ALREADY_EXISTS covers a folder created between the check and the call.
  return CreateDirectoryW(w.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool ReplaceFileWith(const std::string& from, const std::string& to) {
  const std::wstring wf = Wide(from), wt = Wide(to);
  if (wf.empty() || wt.empty()) return false;
  const DWORD a = GetFileAttributesW(wt.c_str());
  const bool readOnly = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
  // MoveFileExW does not replace a read-only file, so the flag is cleared first.
  if (readOnly) SetFileAttributesW(wt.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
  if (MoveFileExW(wf.c_str(), wt.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  if (readOnly) SetFileAttributesW(wt.c_str(), a);  // the old file stays, and stays read-only
  return false;
}

bool DeleteFileAt(const std::string& path) {
  const std::wstring w = Wide(path);
  return !w.empty() && DeleteFileW(w.c_str());
}

bool SetTimeAndAttributes(const std::string& path, bool isDirectory, bool hasTime, uint64_t fileTime,
                          bool hasAttributes, uint32_t attributes) {
  const std::wstring w = Wide(path);
  if (w.empty()) return false;
  bool ok = true;
  if (hasTime) {
    // A folder can be opened only with FILE_FLAG_BACKUP_SEMANTICS; FILE_WRITE_ATTRIBUTES is enough
    // to change times.
    HANDLE h = CreateFileW(w.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, isDirectory ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      ok = false;
    } else {
      FILETIME ft;
      ft.dwLowDateTime = DWORD(fileTime);
      ft.dwHighDateTime = DWORD(fileTime >> 32);
      // Only the last-write time is set; the creation and access times stay as they are.
      ok = SetFileTime(h, nullptr, nullptr, &ft) != FALSE;
      CloseHandle(h);
    }
  }
  if (hasAttributes) {
    const DWORD keep = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    DWORD a = attributes & keep;
    if (isDirectory) a |= FILE_ATTRIBUTE_DIRECTORY;
    // Bits outside the four kept ones are dropped, so 0x2021 becomes 0x21. A file left with none
    // of them gets FILE_ATTRIBUTE_NORMAL.
    if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
    // A failed time update stays a failure whatever SetFileAttributesW returns.
    ok = SetFileAttributesW(w.c_str(), a) && ok;
  }
  return ok;
}

std::string CurrentDirectory() {
  wchar_t buf[MAX_PATH * 4];
  const DWORD n = GetCurrentDirectoryW(DWORD(sizeof buf / sizeof buf[0]), buf);
  // A return at or above the buffer length is the size that would be needed, meaning the buffer
  // was too small, so "." is used instead.
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return ".";
  std::wstring w(buf, n);
  while (!w.empty() && (w.back() == L'\\' || w.back() == L'/')) w.pop_back();
  return yy::WideToUtf8(w).value_or(".");
}

}  // namespace sevenzip
