// The disk and the shell folders as the path rules (path_rules.h, uninstall_rules.h) see them on
// this system: shared by the install and the uninstall, so both sides refuse the same folders.
#pragma once

#include <string>
#include <vector>

#include "installer/uninstall_rules.h"

namespace installer {

// A shell folder's path (CSIDL_...), empty when the system has none.
std::string ShellFolder(int csidl);

// Folders an install folder must never be, nor contain: Windows, Program Files, the profile, the
// desktop, documents, AppData, the start menu, the temporary folder...
std::vector<std::string> ProtectedFolders();

// The file system through GetFileAttributesW and FindFirstFileW.
class WindowsDisk : public DiskView {
 public:
  std::optional<DiskEntry> Stat(const std::string& path) const override;
  std::vector<DiskEntry> List(const std::string& folder) const override;
};

}  // namespace installer
