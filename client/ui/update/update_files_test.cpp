/*
 * Each test gets a freshly recreated folder under the temp directory. The tests check that
 * create-new never replaces a file and fails in a missing folder, that keys ignore case and '.'
 * parts, and on Windows that an 8.3 alias matches its long name.
 */
#include "client/ui/update/update_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace yy::client;

class UpdateFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / "yy_update_files_test";
    // The folder name is fixed, so anything an earlier run left is cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(UpdateFilesTest, WriteNewFileNeverReplacesAFile) {
  EXPECT_TRUE(WriteNewFile(folder_ / "a.tmp", "first"));
  // The second create-new must fail, and the read-back below proves the first bytes survived.
  EXPECT_FALSE(WriteNewFile(folder_ / "a.tmp", "second"));
  std::ifstream in(folder_ / "a.tmp", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "first");
  EXPECT_FALSE(WriteNewFile(folder_ / "no such folder" / "b.tmp", "x"));
}

TEST_F(UpdateFilesTest, KeysIgnoreCaseAndDots) {
  std::ofstream(folder_ / "Client.exe") << "x";
  EXPECT_EQ(FilePathKey(folder_ / "Client.exe"), FilePathKey(folder_ / "CLIENT.EXE"));
  // Nothing under new exists, so these keys meet only through normalisation and upper-casing of
  // the part that does not exist.
  EXPECT_EQ(FilePathKey(folder_ / "new" / "a.dll"), FilePathKey(folder_ / "NEW" / "." / "A.DLL"));
  EXPECT_NE(FilePathKey(folder_ / "a.dll"), FilePathKey(folder_ / "b.dll"));
}

#ifdef _WIN32
// A short 8.3 alias names the same file as its long name.
TEST_F(UpdateFilesTest, ShortNamesMeetTheirLongNames) {
  const fs::path longName = folder_ / "a long program name.exe";
  std::ofstream(longName) << "x";
  wchar_t shortName[MAX_PATH];
  const DWORD n = GetShortPathNameW(longName.c_str(), shortName, MAX_PATH);
  // The test is skipped when the call fails, the name does not fit in the buffer, or the volume
  // returns the long name unchanged.
  if (n == 0 || n >= MAX_PATH || fs::path(shortName).filename() == longName.filename())
    GTEST_SKIP() << "no short names on this volume";
  EXPECT_EQ(FilePathKey(shortName), FilePathKey(longName));
  EXPECT_EQ(FilePathKey(fs::path(shortName).parent_path() / "new.dll"), FilePathKey(folder_ / "NEW.DLL"));
}
#endif

}  // namespace
