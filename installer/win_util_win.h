// Windows helpers of the engine: UTF-8 <-> UTF-16, the package file as a byte source, the
// private folder of one run, files, folders and child processes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "installer/package_format.h"

namespace installer {

std::wstring W(const std::string& utf8);
std::string U(const std::wstring& wide);

// The package (or any file) opened shared for reading. While the file reports size 0 (still
// being written), Open retries every 100 ms, at most `attempts` times.
class FileSource : public ByteSource {
 public:
  static std::unique_ptr<FileSource> Open(const std::wstring& path, int attempts = 50);
  ~FileSource() override;
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t size) const override;
  const char* Whole() const override { return view_; }
  // Maps the file into memory so that every search and copy reads it in place; leaves the
  // windowed reads when the file is too large for this process's address space.
  void Map();

 private:
  FileSource(HANDLE h, uint64_t size) : handle_(h), size_(size) {}
  HANDLE handle_;
  uint64_t size_;
  HANDLE mapping_ = nullptr;
  const char* view_ = nullptr;
};

// A folder created for this run only, in the temporary folder, with an unpredictable name.
// Everything the engine writes and then loads or runs is written here with create-new
// semantics and used by its full path. Removed (as far as possible) on destruction.
class PrivateFolder {
 public:
  static std::unique_ptr<PrivateFolder> Create();
  ~PrivateFolder();
  const std::wstring& path() const { return path_; }  // ends with a backslash
  // Writes a new file; fails when the name exists. Returns the full path.
  std::optional<std::wstring> WriteNew(const std::wstring& name, const std::string& bytes);
  std::wstring Subfolder(const std::wstring& name);  // created if missing

 private:
  explicit PrivateFolder(std::wstring p) : path_(std::move(p)) {}
  std::wstring path_;
};

bool WriteNewFile(const std::wstring& path, const std::string& bytes);      // CREATE_NEW
bool WriteFileReplacing(const std::wstring& path, const std::string& bytes);  // CREATE_ALWAYS
std::optional<std::string> ReadWholeFile(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// Creates a folder level by level; the path must begin with a drive letter and a colon.
bool CreateFolderLevels(const std::wstring& path);
void RemoveTree(const std::wstring& path);
std::wstring TempFolder();     // ends with a backslash
std::wstring OwnPath();
std::wstring FolderOf(const std::wstring& path);  // without the trailing backslash
std::wstring SystemFolder();   // ends with a backslash

// Runs a command line. Returns the exit code, or nullopt when it could not start or, when
// waiting, did not end within timeoutMs (it is then terminated). pump runs every 50 ms.
std::optional<DWORD> RunProcess(const std::wstring& application, const std::wstring& commandLine, bool hidden,
                                bool wait, DWORD timeoutMs, const std::function<void()>& pump);

bool Is64BitWindows();
// The registry root named by its index in configurations and uninstall lists (1 classes root,
// 2 current config, 3 current user, 4 local machine, 5 users); null for any other.
HKEY RootKey(int root);
// The installer windows' font: Microsoft YaHei at `height` (negative: character height).
HFONT CreateUiFont(int height, bool bold = false);
int OsVersionTimesTen();  // 61 for Windows 7

}  // namespace installer
