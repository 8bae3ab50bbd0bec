#include <gtest/gtest.h>

#include "base/text.h"
#include "installer/package_format.h"
#include "installer/previous_install.h"

namespace installer {
namespace {

// An uninstaller image as the engine writes it: engine bytes, then the uninst_ini block holding
// the INI text with its install folder and the keyed list of files.
std::string UninstallerImage(const std::string& folder, const std::string& files) {
  std::string ini = "[软件卸载配置]\r\n软件名称=鹬鹬-商家版\r\n卸载路径=" + folder + "\r\n";
  WriteRecord(ini, "卸载路径", files);
  WriteRecord(ini, "卸载注册表", "");
  return std::string(500, 'E') + EncodeBlock(Marker::kUninstIniStart, Marker::kUninstIniEnd, *yy::Utf8ToGbk(ini)) +
         EncodeBlock(Marker::kModeStart, Marker::kModeEnd, kModeUninstaller);
}

constexpr const char* kName = "鹬鹬-商家版";

TEST(PreviousInstall, FilesOfTheSameFolderAreCarriedOn) {
  const std::string files =
      "C:\\鹬鹬 商家\\bin\\a.exe\r\nC:\\鹬鹬 商家\\uninst.dat\r\nC:\\Windows\\evil.dll\r\nC:\\鹬鹬 商家\\..\\x\r\n";
  const std::string image = UninstallerImage("C:\\鹬鹬 商家", files);
  // Only what lies inside the folder; the folder's letters compared without case.
  const std::vector<std::string> expected = {"C:\\鹬鹬 商家\\bin\\a.exe", "C:\\鹬鹬 商家\\uninst.dat"};
  EXPECT_EQ(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家", kName), expected);
  EXPECT_EQ(PreviouslyInstalledFiles(image, "c:\\鹬鹬 商家\\", kName), expected);
}

TEST(PreviousInstall, AnythingElseCarriesNothing) {
  const std::string image = UninstallerImage("C:\\鹬鹬 商家", "C:\\鹬鹬 商家\\bin\\a.exe\r\n");
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\其他", kName).empty());         // written for another folder
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家\\bin", kName).empty());  // nor a folder inside it
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家", "其他软件").empty());  // another product's
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家", "").empty());
  EXPECT_TRUE(PreviouslyInstalledFiles("", "C:\\鹬鹬 商家", kName).empty());
  EXPECT_TRUE(PreviouslyInstalledFiles(image.substr(0, image.size() / 2), "C:\\鹬鹬 商家", kName).empty());  // cut short
  EXPECT_TRUE(PreviouslyInstalledFiles(UninstallerImage("", "C:\\鹬鹬 商家\\a\r\n"), "C:\\鹬鹬 商家", kName).empty());
}

}  // namespace
}  // namespace installer
