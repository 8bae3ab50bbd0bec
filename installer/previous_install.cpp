/*
 * Reads what an earlier install left in a folder: the removal list of an uninstaller image, a
 * journal's plain list, and the extractor's temporary files. PreviouslyInstalledFiles finds the
 * uninstall settings block between its markers in the image, converts it to UTF-8, checks the
 * recorded product and folder, and hands the recorded list to ListedFilesOnDisk. That function
 * keeps only entries that exist on disk as regular files, reached from the folder through no
 * reparse point. ExtractorLeftovers scans each distinct parent folder of the given files once.
 */
#include "installer/previous_install.h"

#include <algorithm>

#include "base/text.h"
#include "installer/config.h"
#include "installer/package_format.h"
#include "installer/path_rules.h"
#include "installer/uninstall_rules.h"

namespace installer {

std::vector<std::string> ListedFilesOnDisk(std::string_view list, std::string_view installPath, const DiskView& disk) {
  const std::string folder = NormalizeInstallPath(installPath);
  std::vector<std::string> out;
  for (std::string& file : FilesToRemove(list, folder, {})) {
    const auto entry = disk.Stat(file);
    // Dropped here: paths missing on disk, folders, reparse points themselves, and paths whose
    // route from the install folder passes through a reparse point.
    if (entry && !entry->folder && !entry->reparse && !CrossesReparsePoint(folder, file, disk)) out.push_back(std::move(file));
  }
  return out;
}

std::vector<std::string> ExtractorLeftovers(const std::vector<std::string>& files, std::string_view installPath,
                                            const DiskView& disk) {
  const std::string folder = NormalizeInstallPath(installPath);
  std::vector<std::string> folders, out;
  for (const std::string& file : files) {
    const std::string parent = file.substr(0, file.find_last_of('\\'));
    if (!SamePath(parent, folder) && !PathInside(parent, folder)) continue;
    // Each folder is listed once, however many files share it; the comparison uses SamePath, not
    // exact text.
    if (std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return SamePath(f, parent); })) continue;
    folders.push_back(parent);
    // Probing a child of parent tests the route to parent itself. The folder is remembered before
    // this test, so a rejected folder is not probed again.
    if (CrossesReparsePoint(folder, parent + "\\x", disk)) continue;
    for (const DiskEntry& e : disk.List(parent)) {
      const std::string& n = e.name;
      // "~un7z123.tmp" has length 12; its first non-digit after position 5 is at 8, which equals
      // 12 - 4, so it matches. "~un7z.tmp" fails the length test, so at least one digit is needed,
      // and "~un7z1a.tmp" fails because 'a' stops the digit run early.
      const bool temp = n.size() > 9 && n.compare(0, 5, "~un7z") == 0 && n.compare(n.size() - 4, 4, ".tmp") == 0 &&
                        n.find_first_not_of("0123456789", 5) == n.size() - 4;
      if (temp && !e.folder && !e.reparse) out.push_back(parent + "\\" + n);
    }
  }
  return out;
}

std::vector<std::string> PreviouslyInstalledFiles(std::string_view uninstDat, std::string_view installPath,
                                                  std::string_view productName, const DiskView& disk) {
  MemorySource source(uninstDat, true);
  const auto span = FindBlockForward(source, Marker::kUninstIniStart, Marker::kUninstIniEnd);
  if (!span) return {};
  const auto block = ReadSpan(source, span->content, span->contentSize);
  if (!block) return {};
  // Converted so the keys compare against the UTF-8 literals below.
  const std::string text = yy::GbkToUtf8Lossy(*block);
  // The list is only ours to carry on when that uninstaller was written for this product and
  // this folder.
  const IniText ini(text);
  // An empty productName refuses every image, so an image with no recorded name can never match.
  if (productName.empty() || ini.Get("软件卸载配置", "软件名称") != productName) return {};
  const std::string recordedFolder = ini.Get("软件卸载配置", "卸载路径");
  const std::string folder = NormalizeInstallPath(installPath);
  // Both folders are normalised before comparing, and an image with no recorded folder is refused.
  if (recordedFolder.empty() || !SamePath(NormalizeInstallPath(recordedFolder), folder)) return {};
  // A missing list record is passed on as empty text.
  return ListedFilesOnDisk(FindRecord(text, "卸载路径").value_or(""), folder, disk);
}

}  // namespace installer
