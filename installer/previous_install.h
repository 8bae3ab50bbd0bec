// What an earlier install into the same folder recorded for its uninstaller. A repair or an
// update finds the product's files already in place; they stay on the new uninstall list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "installer/uninstall_rules.h"

namespace installer {

// The files that the uninstaller image uninstDat (its bytes) lists for removal, as UTF-8 full
// paths lying inside installPath. Empty unless the image is an uninstaller of the same product
// (name compared exactly) for that very folder. The image may be anybody's (a file found in the
// folder the user chose): only plain paths inside the folder that are regular files on disk,
// reached through no link, are carried on.
std::vector<std::string> PreviouslyInstalledFiles(std::string_view uninstDat, std::string_view installPath,
                                                  std::string_view productName, const DiskView& disk);

// The extractor writes each file under a temporary name of its own in the file's folder
// ("~un7z" + a number + ".tmp") and renames it when complete; an install killed meanwhile leaves
// that file. The regular files of that form in the folders of files (plain paths inside
// installPath).
std::vector<std::string> ExtractorLeftovers(const std::vector<std::string>& files, std::string_view installPath,
                                            const DiskView& disk);

// The same for a plain list of full paths, one a line (an interrupted install's journal).
std::vector<std::string> ListedFilesOnDisk(std::string_view list, std::string_view installPath, const DiskView& disk);

}  // namespace installer
