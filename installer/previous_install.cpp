#include "installer/previous_install.h"

#include "base/text.h"
#include "installer/config.h"
#include "installer/package_format.h"
#include "installer/uninstall_rules.h"

namespace installer {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

std::vector<std::string> PreviouslyInstalledFiles(std::string_view uninstDat, std::string_view installPath,
                                                  std::string_view productName) {
  MemorySource source(uninstDat, true);
  const auto span = FindBlockForward(source, Marker::kUninstIniStart, Marker::kUninstIniEnd);
  if (!span) return {};
  const auto block = ReadSpan(source, span->content, span->contentSize);
  if (!block) return {};
  const std::string text = yy::GbkToUtf8Lossy(*block);
  // The list is only ours to carry on when that uninstaller was written for this product and
  // this folder.
  const IniText ini(text);
  if (productName.empty() || ini.Get("软件卸载配置", "软件名称") != productName) return {};
  const std::string recordedFolder = ini.Get("软件卸载配置", "卸载路径");
  const std::string folder = NormalizeInstallPath(installPath);
  if (recordedFolder.empty() || Lower(NormalizeInstallPath(recordedFolder)) != Lower(folder)) return {};
  return FilesToRemove(FindRecord(text, "卸载路径").value_or(""), folder, {});
}

}  // namespace installer
