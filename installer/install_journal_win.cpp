#include "installer/install_journal_win.h"

#include "installer/disk_win.h"
#include "installer/previous_install.h"
#include "installer/win_util_win.h"

namespace installer {

std::unique_ptr<InstallJournal> InstallJournal::Open(const std::string& folder, std::vector<std::string>* earlier) {
  const std::string path = folder + "\\uninst.lst";
  const std::wstring w = W(path);
  if (!CreateFolderLevels(W(folder))) return nullptr;
  const DWORD a = GetFileAttributesW(w.c_str());
  // A folder or a link of that name is not a journal of ours to append to.
  if (a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) return nullptr;
  if (a != INVALID_FILE_ATTRIBUTES) {
    const WindowsDisk disk;
    const std::string text = ReadWholeFile(w).value_or("");
    const std::vector<std::string> files = ListedFilesOnDisk(text, folder, disk);
    // The file being written when the try stopped is listed but not there; its folder holds
    // the extractor's temporary file instead.
    const std::vector<std::string> leftovers = ExtractorLeftovers(FilesToRemove(text, folder, {}), folder, disk);
    earlier->insert(earlier->end(), files.begin(), files.end());
    earlier->insert(earlier->end(), leftovers.begin(), leftovers.end());
  }
  HANDLE h = CreateFileW(w.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<InstallJournal>(new InstallJournal(h, path));
}

InstallJournal::~InstallJournal() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void InstallJournal::Add(const std::string& file) {
  if (file_ == INVALID_HANDLE_VALUE) return;
  // Unbuffered: a line written is on disk even when the process is killed right after.
  const std::string line = file + "\r\n";
  DWORD written = 0;
  WriteFile(file_, line.data(), DWORD(line.size()), &written, nullptr);
}

void InstallJournal::Remove() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  DeleteFileW(W(path_).c_str());
}

}  // namespace installer
