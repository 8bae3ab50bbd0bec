/*
 * Windows file operations on wide paths: CREATE_NEW for exclusive creation, a flush before
 * closing, a chunked read, and a key that expands the longest existing prefix to its long name,
 * then upper-cases it and converts it to UTF-8.
 */
#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "client/ui/update/update_files.h"

namespace yy::client {

bool WriteNewFile(const std::filesystem::path& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    // WriteFile takes a DWORD count, so the bytes go out in chunks of at most 16 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    DWORD written = 0;
    // A zero-byte write counts as failure, so the loop cannot spin.
    ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[1 << 16];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0) bytes->append(buffer, got);
  CloseHandle(file);
  return ok;
}

std::string FilePathKey(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
  // The longest part that exists, with its real (long) name; the rest as written.
  std::filesystem::path rest;
  std::wstring real;
  // Example: for C:\app\new\a.dll where only C:\app exists, two lookups fail, rest becomes
  // new\a.dll, and it is appended to the long form of C:\app.
  for (std::filesystem::path at = full;; at = at.parent_path()) {
    // Called with a null buffer, this returns the size needed; zero means the path cannot be
    // resolved.
    const DWORD size = GetLongPathNameW(at.c_str(), nullptr, 0);
    if (size > 0) {
      std::vector<wchar_t> buffer(size);
      if (GetLongPathNameW(at.c_str(), buffer.data(), size) > 0) {
        real = (std::filesystem::path(buffer.data()) / rest).lexically_normal().wstring();
        break;
      }
    }
    // At the root, which is its own parent, nothing resolved, so the normalised full path is used
    // as written.
    if (at == at.parent_path()) {
      real = full.wstring();
      break;
    }
    rest = rest.empty() ? at.filename() : at.filename() / rest;
  }
  CharUpperBuffW(real.data(), static_cast<DWORD>(real.size()));
  // Not valid UTF-16 (a lone surrogate): its code units still make a faithful key.
  return WideToUtf8(real).value_or(
      std::string(reinterpret_cast<const char*>(real.data()), real.size() * sizeof(wchar_t)));
}

}  // namespace yy::client
