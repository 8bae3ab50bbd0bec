// The picture folders and paths the pages build.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/ui/testing/fake_services_win.h"
#include "client/ui/pictures/picture_folders_win.h"

namespace yy::client {
namespace {

// Each test gets a fresh temporary root with a bin folder as the program folder. It ends in a
// backslash, so the ..\pis and ..\pic roots land beside bin.
class PictureFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / "yy_picture_folders";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "bin");
    fake.programFolder = (root / "bin").wstring() + L"\\";
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
  testing::FakeServices fake;
};

TEST_F(PictureFolders, TodaysFoldersAreMadeWhenMissing) {
  // The SYSTEMTIME fields in order are year, month, day of week, day, hour, minute, second and
  // milliseconds.
  fake.now = SYSTEMTIME{2016, 5, 0, 20, 14, 30, 15, 0};
  EXPECT_EQ(TodayPictureFolder(fake, PictureRoot::kTasks), fake.programFolder + L"..\\pis\\20160520\\");
  EXPECT_TRUE(std::filesystem::is_directory(root / "pis" / "20160520"));
  fake.now = SYSTEMTIME{2017, 1, 0, 3, 9, 0, 0, 0};
  EXPECT_EQ(TodayPictureFolder(fake, PictureRoot::kIdentity), fake.programFolder + L"..\\pic\\20170103\\");
  EXPECT_TRUE(std::filesystem::is_directory(root / "pic" / "20170103"));
  // A second call on folders that already exist returns the same path.
  EXPECT_EQ(TodayPictureFolder(fake, PictureRoot::kIdentity), fake.programFolder + L"..\\pic\\20170103\\");  // again
  // The program folder's parent is missing, so the one-level MakeFolder fails and the result is
  // empty.
  fake.programFolder = (root / "missing" / "deeper").wstring() + L"\\";
  EXPECT_EQ(TodayPictureFolder(fake, PictureRoot::kTasks), L"");
}

TEST_F(PictureFolders, TaskPicturesStayInsideTheirFolder) {
  EXPECT_EQ(TaskPicturePath(fake, "20160520143015_1.jpg"), fake.programFolder + L"..\\pis\\20160520\\20160520143015_1.jpg");
  EXPECT_EQ(TaskPicturePath(fake, "ab.jpg"), fake.programFolder + L"..\\pis\\ab.jpg\\ab.jpg");
  // A non-ASCII GBK name is widened lossily for the path and used for both the folder and the
  // file.
  EXPECT_EQ(TaskPicturePath(fake, "\xD5\xC5\xC8\xFD.jpg"), fake.programFolder + L"..\\pis\\张三.jpg\\张三.jpg");
  // Names with separators, a drive prefix, a parent reference or a device name are refused, and so
  // is an empty name.
  for (const char* hostile : {"..\\..\\x.jpg", "2016/../x.jpg", "C:x.jpg", "", "CON", "20160520\\x.jpg", ".."}) {
    EXPECT_EQ(TaskPicturePath(fake, hostile), L"") << hostile;
  }
}

}  // namespace
}  // namespace yy::client
