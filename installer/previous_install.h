// What an earlier install into the same folder recorded for its uninstaller. A repair or an
// update finds the product's files already in place; they stay on the new uninstall list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace installer {

// The files that the uninstaller image uninstDat (its bytes) lists for removal, as UTF-8 full
// paths lying inside installPath. Empty unless the image is an uninstaller of the same product
// (name compared exactly) for that very folder.
std::vector<std::string> PreviouslyInstalledFiles(std::string_view uninstDat, std::string_view installPath,
                                                  std::string_view productName);

}  // namespace installer
