/*
 * Wraps the Windows shell and file APIs for the path rules. ShellFolder and ProtectedFolders
 * resolve this system's folders, and WindowsDisk answers questions about existence, folders and
 * reparse points from file attributes and directory listings, converting paths between UTF-8 and
 * wide text.
 */
#include "installer/disk_win.h"

#include <windows.h>
#include <shlobj.h>

#include "installer/win_util_win.h"

namespace installer {

std::string ShellFolder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  // A failed lookup gives an empty string, so a folder the system lacks becomes an empty entry in
  // ProtectedFolders.
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
  return U(buf);
}

std::vector<std::string> ProtectedFolders() {
  std::vector<std::string> out;
  for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
                    CSIDL_PROFILE, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL,
                    CSIDL_COMMON_DOCUMENTS, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PROGRAMS,
                    CSIDL_COMMON_PROGRAMS, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_STARTUP, CSIDL_FONTS,
                    CSIDL_MYPICTURES, CSIDL_MYMUSIC, CSIDL_MYVIDEO})
    out.push_back(ShellFolder(csidl));
  out.push_back(U(TempFolder()));
  return out;
}

std::optional<DiskEntry> WindowsDisk::Stat(const std::string& path) const {
  const DWORD a = GetFileAttributesW(W(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  // The name is the text after the last backslash. With no backslash, npos + 1 wraps to 0 and the
  // name is the whole path.
  return DiskEntry{path.substr(path.find_last_of('\\') + 1), (a & FILE_ATTRIBUTE_DIRECTORY) != 0,
                   (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
}

std::vector<DiskEntry> WindowsDisk::List(const std::string& folder) const {
  std::vector<DiskEntry> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(W(folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = fd.cFileName;
    // The dot entries are skipped so a walk through subfolders never revisits the folder itself or
    // its parent.
    if (name == L"." || name == L"..") continue;
    out.push_back({U(name), (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                   (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

}  // namespace installer
