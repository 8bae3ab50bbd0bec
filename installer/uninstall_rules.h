// The uninstall worker's pure rules: its arguments, what it may touch (product name, install
// folder, recorded files, registry lines) and its option boxes. Everything here errs on the side
// of removing nothing: a doubtful name, folder or line is refused, not guessed at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/config.h"

namespace installer {

// The worker's command line as the launcher builds it: install folder, worker folder, "卸载",
// then the launcher's own arguments (where the switches are looked for).
struct WorkerArguments {
  std::string installFolder, workerFolder;
  std::vector<std::string> switches;
};
std::optional<WorkerArguments> ParseWorkerArguments(const std::vector<std::string>& args);

// A product name names folders, links and a registry key: it must be a plain file name.
bool SafeProductName(std::string_view name);

// Empty when the folder may be cleaned up, otherwise the reason. The folder must pass the install
// path checks (so never a drive root) and must neither be nor contain any protected folder (the
// shell's folders: Windows, Program Files, the profile, the desktop...).
std::string CheckUninstallFolder(std::string_view folder, const std::vector<std::string>& protectedFolders);

// The recorded files (one full path per line) that may go: plain paths (path_rules.h, '/' read as
// a backslash) strictly inside the install folder and not equal to or inside a kept item (names
// relative to the install folder).
std::vector<std::string> FilesToRemove(std::string_view recordedList, std::string_view installFolder,
                                       const std::vector<std::string>& kept);
// Whether a folder is a kept item or lies inside one.
bool IsKept(std::string_view path, std::string_view installFolder, const std::vector<std::string>& kept);

// The file system as the removal sees it; the worker reads the disk, tests give a fake one.
// Paths are full paths (UTF-8, backslashes).
struct DiskEntry {
  std::string name;
  bool folder = false;
  bool reparse = false;  // a junction, a folder link or any other reparse point
};
class DiskView {
 public:
  virtual ~DiskView() = default;
  // The entry at path; nullopt when nothing is there.
  virtual std::optional<DiskEntry> Stat(const std::string& path) const = 0;
  // The entries of a folder (without "." and "..").
  virtual std::vector<DiskEntry> List(const std::string& folder) const = 0;
};
// Whether a folder between root and path (root excluded) is a reparse point or missing: a delete
// of path would then reach through a link to something outside root.
bool CrossesReparsePoint(std::string_view root, std::string_view path, const DiskView& disk);
// Every folder below root, each folder's subfolders before the folder itself. Reparse points are
// neither listed nor entered.
std::vector<std::string> FoldersDeepestFirst(const std::string& root, const DiskView& disk);

// One line of the registry removal list. A line ending in a backslash names a key (removed only
// when it has no subkeys); otherwise the last part names a value. Lines at a root or its first
// level are refused.
struct RegistryRemoval {
  int root = 0;  // as RegistryRoot
  std::string key;
  std::string value;
  bool wholeKey = false;
};
std::optional<RegistryRemoval> ParseRegistryRemoval(std::string_view line);

// The option boxes of section 卸载选项.
struct UninstallOption {
  std::string title;
  bool visible = false, checked = false;
  std::vector<std::string> lines;  // script lines ("&&" line breaks and "**" quotes resolved)
};
struct UninstallOptions {
  bool placed = false;  // y held exactly two numbers
  int left = 0, top = 0;
  std::vector<UninstallOption> options;
};
UninstallOptions ParseUninstallOptions(const IniText& ini);
// The kept items the option scripts name (removedump), given each box's state.
std::vector<std::string> KeptItems(const UninstallOptions& options, const std::vector<bool>& checked);

}  // namespace installer
