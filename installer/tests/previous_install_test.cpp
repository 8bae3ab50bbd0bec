#include <gtest/gtest.h>

#include "base/text.h"
#include "installer/package_format.h"
#include "installer/previous_install.h"
#include "installer/tests/fake_disk.h"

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

// The folder with the listed files on disk (and the victim outside it).
FakeDisk Disk() {
  const auto folder = [](const char* name) { return DiskEntry{name, true, false}; };
  const auto file = [](const char* name) { return DiskEntry{name, false, false}; };
  return FakeDisk({{"C:\\鹬鹬 商家", folder("鹬鹬 商家")},
                   {"C:\\鹬鹬 商家\\bin", folder("bin")},
                   {"C:\\鹬鹬 商家\\bin\\a.exe", file("a.exe")},
                   {"C:\\鹬鹬 商家\\uninst.dat", file("uninst.dat")},
                   {"C:\\鹬鹬 商家\\sub", folder("sub")},
                   {"C:\\鹬鹬 商家\\link", DiskEntry{"link", true, true}},
                   {"C:\\鹬鹬 商家\\link\\x.txt", file("x.txt")},
                   {"C:\\Windows\\evil.dll", file("evil.dll")},
                   {"C:\\victim.txt", file("victim.txt")}});
}

TEST(PreviousInstall, FilesOfTheSameFolderAreCarriedOn) {
  const std::string files =
      "C:\\鹬鹬 商家\\bin\\a.exe\r\nC:\\鹬鹬 商家\\uninst.dat\r\nC:\\Windows\\evil.dll\r\nC:\\鹬鹬 商家\\..\\x\r\n";
  const std::string image = UninstallerImage("C:\\鹬鹬 商家", files);
  // Only what lies inside the folder; the folder's letters compared without case.
  const std::vector<std::string> expected = {"C:\\鹬鹬 商家\\bin\\a.exe", "C:\\鹬鹬 商家\\uninst.dat"};
  EXPECT_EQ(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家", kName, Disk()), expected);
  EXPECT_EQ(PreviouslyInstalledFiles(image, "c:\\鹬鹬 商家\\", kName, Disk()), expected);
}

TEST(PreviousInstall, AnythingElseCarriesNothing) {
  const std::string image = UninstallerImage("C:\\鹬鹬 商家", "C:\\鹬鹬 商家\\bin\\a.exe\r\n");
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\其他", kName, Disk()).empty());         // written for another folder
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家\\bin", kName, Disk()).empty());  // nor a folder inside it
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家", "其他软件", Disk()).empty());  // another product's
  EXPECT_TRUE(PreviouslyInstalledFiles(image, "C:\\鹬鹬 商家", "", Disk()).empty());
  EXPECT_TRUE(PreviouslyInstalledFiles("", "C:\\鹬鹬 商家", kName, Disk()).empty());
  EXPECT_TRUE(PreviouslyInstalledFiles(image.substr(0, image.size() / 2), "C:\\鹬鹬 商家", kName, Disk()).empty());  // cut short
  EXPECT_TRUE(PreviouslyInstalledFiles(UninstallerImage("", "C:\\鹬鹬 商家\\a\r\n"), "C:\\鹬鹬 商家", kName, Disk()).empty());
}

TEST(PreviousInstall, APlantedListCarriesOnlyExistingFilesInsideTheFolder) {
  // Anybody can make an uninst.dat for this product and folder from the public package and leave
  // it where the user will install: its list is read as untrusted text.
  const std::string planted =
      "C:\\鹬鹬 商家\\bin/../../victim.txt\r\n"  // Windows reads this as C:\victim.txt
      "C:\\鹬鹬 商家\\bin\\a.exe::$DATA\r\n"
      "C:\\鹬鹬 商家\\NUL\r\n"
      "C:\\鹬鹬 商家\\missing.dll\r\n"               // not on disk
      "C:\\鹬鹬 商家\\sub\r\n"                       // a folder, not a file
      "C:\\鹬鹬 商家\\link\\x.txt\r\n"                // reached through a link
      "C:\\鹬鹬 商家/bin/a.exe\r\n";                  // '/' read as a backslash: a real file
  EXPECT_EQ(PreviouslyInstalledFiles(UninstallerImage("C:\\鹬鹬 商家", planted), "C:\\鹬鹬 商家", kName, Disk()),
            (std::vector<std::string>{"C:\\鹬鹬 商家\\bin\\a.exe"}));
  EXPECT_EQ(ListedFilesOnDisk(planted, "C:\\鹬鹬 商家", Disk()), (std::vector<std::string>{"C:\\鹬鹬 商家\\bin\\a.exe"}));
}

TEST(PreviousInstall, ExtractorTemporaryFilesBesideListedFiles) {
  const auto file = [](const char* name) { return DiskEntry{name, false, false}; };
  const FakeDisk disk({{"C:\\App", DiskEntry{"App", true, false}},
                       {"C:\\App\\bin", DiskEntry{"bin", true, false}},
                       {"C:\\App\\bin\\~un7z0.tmp", file("~un7z0.tmp")},
                       {"C:\\App\\bin\\~un7z12.tmp", file("~un7z12.tmp")},
                       {"C:\\App\\bin\\~un7zx.tmp", file("~un7zx.tmp")},
                       {"C:\\App\\bin\\~un7z1.tmp.txt", file("~un7z1.tmp.txt")},
                       {"C:\\App\\bin\\~un7z3.tmp", DiskEntry{"~un7z3.tmp", true, false}},
                       {"C:\\App\\other", DiskEntry{"other", true, false}},
                       {"C:\\App\\other\\~un7z0.tmp", file("~un7z0.tmp")},
                       {"C:\\~un7z0.tmp", file("~un7z0.tmp")}});
  EXPECT_EQ(ExtractorLeftovers({"C:\\App\\bin\\a.dll", "C:\\App\\bin\\b.dll", "C:\\x.dll"}, "C:\\App", disk),
            (std::vector<std::string>{"C:\\App\\bin\\~un7z0.tmp", "C:\\App\\bin\\~un7z12.tmp"}));
}

}  // namespace
}  // namespace installer
