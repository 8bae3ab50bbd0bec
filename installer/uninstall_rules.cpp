/*
 * Holds the pure rules the uninstall worker applies before it touches anything. It parses the
 * worker's arguments, vets the product name and install folder, picks the recorded files that may
 * be deleted, and turns registry lines and the INI option boxes into plain structures. Folder
 * walking and link checks go through DiskView, so reparse points are detected and tests can supply
 * a fake disk. Kept items from KeptItems feed both FilesToRemove and IsKept, so a kept item is
 * spared as a file and as a folder.
 */
#include "installer/uninstall_rules.h"

#include <cstdlib>

#include "installer/path_rules.h"

namespace installer {

namespace {

// Registry paths are not resolved like file paths, but a "." or ".." part or a doubled backslash
// in one is never ours: the install writes neither.
bool RegistryDotParts(std::string_view path) {
  // A "." or ".." part is refused, so "a\\.\\b" fails.
  for (const std::string& part : SplitList(path, "\\"))
    if (part == "." || part == "..") return true;
  // The loop only compares parts with "." and "..", so a doubled backslash, which makes an empty
  // part, is caught here on the raw text.
  return path.find("\\\\") != std::string_view::npos;
}

// Strips only spaces, tabs and carriage returns at either end, so the CR of a CRLF list line goes;
// inner spaces stay.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::optional<WorkerArguments> ParseWorkerArguments(const std::vector<std::string>& args) {
  // Without both the install folder and the worker folder there is nothing to parse.
  if (args.size() < 2) return std::nullopt;
  WorkerArguments w;
  w.installFolder = NormalizeInstallPath(args[0]);
  w.workerFolder = NormalizeInstallPath(args[1]);
  for (size_t i = 2; i < args.size(); ++i)
    if (!(i == 2 && args[i] == "卸载")) w.switches.push_back(args[i]);
  return w;
}

bool SafeProductName(std::string_view name) {
  // Refuses names that Windows trims or treats specially: empty, "." or "..", a trailing dot or
  // space, or a leading space.
  if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ' || name.front() == ' ')
    return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string_view("\\/:*?\"<>|%").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string CheckUninstallFolder(std::string_view folder, const std::vector<std::string>& protectedFolders) {
  if (const std::string reason = CheckInstallPath(folder); !reason.empty()) return reason;
  // Only a folder already in normalized form passes, so later comparisons see the same text the
  // checks saw.
  if (folder != NormalizeInstallPath(folder)) return "路径不规范";
  if (const std::string hit = ProtectedFolderIn(folder, protectedFolders); !hit.empty()) return "系统文件夹不能卸载: " + hit;
  return {};
}

bool IsKept(std::string_view path, std::string_view installFolder, const std::vector<std::string>& kept) {
  for (const std::string& item : kept) {
    const std::string rel = NormalizeInstallPath(item);
    // An item that normalizes to empty names nothing and is skipped.
    if (rel.empty()) continue;
    const std::string full = std::string(installFolder) + "\\" + rel;
    // With install folder C:\App and kept item "data", both C:\App\data and C:\App\data\x.db count
    // as kept.
    if (SamePath(path, full) || PathInside(path, full)) return true;
  }
  return false;
}

std::vector<std::string> FilesToRemove(std::string_view recordedList, std::string_view installFolder,
                                       const std::vector<std::string>& kept) {
  std::vector<std::string> out;
  for (const std::string& raw : SplitList(recordedList, "\n")) {
    // Windows reads '/' as a separator: the rule sees the path as the delete would.
    const std::string path = WithBackslashes(Trimmed(raw));
    if (path.empty() || !PathInside(path, installFolder) || IsKept(path, installFolder, kept)) continue;
    out.push_back(path);
  }
  return out;
}

bool CrossesReparsePoint(std::string_view root, std::string_view path, const DiskView& disk) {
  // The search starts past root and its separator, and the file's own name is never checked. For
  // root C:\App and path C:\App\a\b.txt, only C:\App\a is checked.
  for (size_t at = path.find('\\', root.size() + 1); at != std::string_view::npos; at = path.find('\\', at + 1)) {
    const auto entry = disk.Stat(std::string(path.substr(0, at)));
    // A missing entry or a non-folder also counts as crossing, because the chain of plain folders
    // cannot be confirmed.
    if (!entry || entry->reparse || !entry->folder) return true;
  }
  return false;
}

std::vector<std::string> FoldersDeepestFirst(const std::string& root, const DiskView& disk) {
  std::vector<std::string> order;
  // Depth first without recursion (deep trees must not exhaust the stack): a folder is listed
  // when it is met the second time, after everything pushed above it.
  std::vector<std::pair<std::string, bool>> stack{{root, false}};
  while (!stack.empty()) {
    auto [path, expanded] = stack.back();
    stack.pop_back();
    if (expanded) {
      // The root is pushed like any other folder but is left out of the result.
      if (path != root) order.push_back(path);
      continue;
    }
    stack.emplace_back(path, true);
    for (const DiskEntry& e : disk.List(path))
      if (e.folder && !e.reparse) stack.emplace_back(path + "\\" + e.name, false);
  }
  return order;
}

std::optional<RegistryRemoval> ParseRegistryRemoval(std::string_view rawLine) {
  const std::string line = Trimmed(rawLine);
  RegistryRemoval r;
  std::string rest;
  r.root = RegistryRoot(line, &rest);
  // A zero root or a dot part refuses the line.
  if (r.root == 0 || RegistryDotParts(rest)) return std::nullopt;
  // For rest "Software\Acme\" the key is Software\Acme and wholeKey is set. For
  // "Software\Acme\Ver", the key is Software\Acme and the value is Ver.
  r.wholeKey = !rest.empty() && rest.back() == '\\';
  if (r.wholeKey) {
    rest.pop_back();
    r.key = rest;
  } else {
    const size_t slash = rest.rfind('\\');
    // A value line without a backslash has no key to open.
    if (slash == std::string::npos) return std::nullopt;
    r.key = rest.substr(0, slash);
    r.value = rest.substr(slash + 1);
  }
  // Never the root itself or a key right below it (HKEY_CURRENT_USER\Software and the like).
  if (r.key.empty() || r.key.find('\\') == std::string::npos || r.key.front() == '\\') return std::nullopt;
  return r;
}

UninstallOptions ParseUninstallOptions(const IniText& ini) {
  constexpr std::string_view section = "卸载选项";
  UninstallOptions o;
  const std::vector<std::string> y = SplitList(ini.Get(section, "y"), ",");
  if (y.size() == 2 && !y[0].empty() && !y[1].empty()) {
    char* end0 = nullptr;
    char* end1 = nullptr;
    o.left = int(std::strtol(y[0].c_str(), &end0, 10));
    o.top = int(std::strtol(y[1].c_str(), &end1, 10));
    // placed is true only when strtol consumed each whole field, so "10,2x" sets left and top but
    // leaves placed false.
    o.placed = *end0 == '\0' && *end1 == '\0';
  }
  const int count = std::atoi(ini.Get(section, "次数", "0").c_str());
  // At most 50 boxes are read. A negative or non-numeric count reads none.
  for (int i = 1; i <= count && i <= 50; ++i) {
    const std::string n = std::to_string(i);
    UninstallOption opt;
    opt.title = ini.Get(section, "标题" + n);
    opt.visible = ini.Get(section, "可视" + n) == kTrue;
    opt.checked = ini.Get(section, "选中" + n) == kTrue;
    const std::string program = ReplaceAll(ini.Get(section, "程序" + n), "**", "\"");
    for (const std::string& line : SplitList(program, "&&"))
      if (!line.empty()) opt.lines.push_back(line);
    o.options.push_back(std::move(opt));
  }
  return o;
}

std::vector<std::string> KeptItems(const UninstallOptions& options, const std::vector<bool>& checked) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < options.options.size(); ++i) {
    // Boxes beyond the given states fall back to their configured checked value.
    const bool state = i < checked.size() ? checked[i] : options.options[i].checked;
    for (const std::string& line : options.options[i].lines) {
      const ScriptEffect e = InterpretLine(line, state);
      // Each removedump effect replaces the list instead of adding to it, so the last one
      // interpreted wins.
      if (e.kind == ScriptEffect::kRemoveDump) kept = e.items;
    }
  }
  return kept;
}

}  // namespace installer
