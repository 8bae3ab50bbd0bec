/*
 * Reads and writes picture files on Windows, turning the relative GBK paths from the picture rules
 * into wide absolute paths under the program folder. WriteTaskPicture builds the path, makes the
 * missing folders with EnsureFolder and replaces the file. ReadPictureFile checks a file's size
 * before allocating, so an oversized file is refused without being read.
 */
#include "client/ui/pictures/picture_files_win.h"

#include <new>

#include "base/text.h"
#include "client/ui/pictures/picture_rules.h"

namespace yy::client {

std::wstring PictureAbsolute(const std::wstring& programFolder, const std::string& relative) {
  // Plain concatenation, so the program folder must end with a separator for the relative part to
  // join it.
  return programFolder + GbkToWideLossy(relative);
}

bool EnsureFolder(const std::wstring& folder) {
  if (folder.empty()) return false;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // An existing path succeeds only if it is a folder; a file with that name gives false.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::wstring trimmed = folder;
  while (!trimmed.empty() && (trimmed.back() == L'\\' || trimmed.back() == L'/')) trimmed.pop_back();
  const size_t cut = trimmed.find_last_of(L"\\/");
  // Makes the parent first. The cut > 2 test stops at a drive root, where the separator follows a
  // drive letter. The parent's own result is ignored, because the CreateDirectoryW below fails
  // anyway when the parent is missing.
  if (cut != std::wstring::npos && cut > 2) EnsureFolder(trimmed.substr(0, cut));
  // ERROR_ALREADY_EXISTS also counts as success, covering a folder that appeared after the
  // attribute check.
  return CreateDirectoryW(trimmed.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

int64_t PictureFileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  // Joins the high and low 32-bit halves of the size into one value.
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

ReadResult ReadPictureFile(const std::wstring& path, uint64_t maxBytes, std::vector<uint8_t>* bytes) {
  bytes->clear();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ReadResult::kMissing;
  LARGE_INTEGER size{};
  ReadResult result = ReadResult::kOk;
  if (!GetFileSizeEx(file, &size)) {
    result = ReadResult::kMissing;
  } else if (static_cast<uint64_t>(size.QuadPart) > maxBytes) {
    result = ReadResult::kTooLarge;
  } else {
    try {
      bytes->resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      result = ReadResult::kNoMemory;
    }
    DWORD read = 0;
    // An empty file skips ReadFile and returns kOk with no bytes. A short single read counts as
    // missing.
    if (result == ReadResult::kOk && !bytes->empty() &&
        (!ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) || read != bytes->size())) {
      result = ReadResult::kMissing;
    }
  }
  CloseHandle(file);
  // On every failure the output is left empty.
  if (result != ReadResult::kOk) bytes->clear();
  return result;
}

bool WriteTaskPicture(const std::wstring& programFolder, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string relative = TaskPicturePath(name);
  if (relative.empty()) return false;
  const std::wstring path = PictureAbsolute(programFolder, relative);
  // Makes the folders up to the last backslash first. CREATE_ALWAYS then replaces any earlier
  // file, and an empty picture still produces an empty file.
  if (!EnsureFolder(path.substr(0, path.find_last_of(L'\\')))) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                    written == bytes.size());
  CloseHandle(file);
  return ok;
}

LocalTime ToLocalTime(const SYSTEMTIME& t) {
  // Drops the day of week and the milliseconds of SYSTEMTIME.
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace yy::client
