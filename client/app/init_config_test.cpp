/*
 * Tests InitConfig and ProgramPaths against real files. Each test gets a temporary folder named
 * after the test; leftovers are removed first and the folder is deleted afterwards. WriteFile and
 * ReadFile work in binary so CRLF bytes compare exactly. The tests cover defaults, the exact file
 * layout after writes, profile syntax, truncation, refused values, concurrent writers through one
 * object and through separate objects, and, on Windows only, the retried replace.
 */
#include "client/app/init_config.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace yy::app {
namespace {

namespace fs = std::filesystem;

class InitConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test keeps tests from sharing a file.
    dir_ = fs::temp_directory_path() /
           ("yy_ini_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // InitConfig expects a UTF-8 path, which u8string gives.
    path_ = (dir_ / "init.ini").u8string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const std::string& text) {
    std::ofstream(fs::u8path(path_), std::ios::binary) << text;
  }
  std::string ReadFile() {
    std::ifstream in(fs::u8path(path_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(InitConfigTest, MissingFileGivesDefaults) {
  InitConfig config(path_);
  EXPECT_EQ(config.Port(), 27110);
  EXPECT_EQ(config.UserName(), "");
  EXPECT_EQ(config.RechargeBank(), 0);
  EXPECT_EQ(config.TransferOutName(3), "");
  EXPECT_EQ(config.CurrentTransferOutName(), 0);
  EXPECT_EQ(config.LastWithdrawalDate(), "");
  // Reads alone never create the file.
  EXPECT_FALSE(fs::exists(fs::u8path(path_)));
}

TEST_F(InitConfigTest, WriteCreatesTheFileAndKeepsOtherKeys) {
  InitConfig config(path_);
  const std::string gbkName = "\xD5\xC5\xC8\xFD";  // GBK text
  ASSERT_TRUE(config.SetUserName("13800138000"));
  ASSERT_TRUE(config.SetTransferOutName(2, gbkName));
  ASSERT_TRUE(config.SetRechargeBank(3));
  ASSERT_TRUE(config.SetUserName("13900139000"));
  EXPECT_EQ(config.UserName(), "13900139000");
  EXPECT_EQ(config.TransferOutName(2), gbkName);
  EXPECT_EQ(config.RechargeBank(), 3);
  // The first write creates the section, later keys follow the last key, and rewriting USERNAME
  // keeps its place.
  EXPECT_EQ(ReadFile(), "[MAIN]\r\nUSERNAME=13900139000\r\nOUTNAME2=" + gbkName +
                            "\r\nCZBANK=3\r\n");
}

TEST_F(InitConfigTest, ReadsProfileSyntax) {
  // [other]'s PORT is ignored and "[ main ]" matches MAIN. " 28000 " reads as 28000 and the quotes
  // are removed. "12abc" reads as 12, and "x" as 0 even though it is present. TIXIAN sits in
  // MAIN2, so the default applies.
  WriteFile("; comment\r\n[other]\r\nPORT=1\r\n[ main ]\r\n  port = 28000 \r\nusername=\"ab c\"\r\n"
            "CZBANK=12abc\r\nCUROUTNAME=x\r\n[MAIN2]\r\nTIXIAN=no\r\n");
  InitConfig config(path_);
  EXPECT_EQ(config.Port(), 28000);
  EXPECT_EQ(config.UserName(), "ab c");
  EXPECT_EQ(config.RechargeBank(), 12);
  EXPECT_EQ(config.CurrentTransferOutName(), 0);
  EXPECT_EQ(config.LastWithdrawalDate(), "");
}

TEST_F(InitConfigTest, PortIsReadAfreshAtEveryCall) {
  InitConfig config(path_);
  // The file is changed behind the object's back, with LF line endings.
  WriteFile("[MAIN]\nPORT=27111\n");
  EXPECT_EQ(config.Port(), 27111);
  WriteFile("[MAIN]\nPORT=27112\n");
  EXPECT_EQ(config.Port(), 27112);
}

TEST_F(InitConfigTest, ValuesAreCutAt255BytesNotInsideACharacter) {
  InitConfig config(path_);
  // 300 ASCII bytes come back as 255.
  ASSERT_TRUE(config.SetUserName(std::string(300, 'a')));
  EXPECT_EQ(config.UserName().size(), 255u);
  std::string gbk = "a";
  // The value is 1 + 400 bytes; 255 = 1 + 2 x 127, so the cut falls between characters.
  for (int i = 0; i < 200; ++i) gbk += "\xD5\xC5";
  ASSERT_TRUE(config.SetUserName(gbk));
  EXPECT_EQ(config.UserName(), gbk.substr(0, 255));  // 1 + 127 whole characters
}

TEST_F(InitConfigTest, RefusesValuesThatWouldAddLines) {
  InitConfig config(path_);
  // The refused write leaves the file untouched, so PORT keeps its default.
  EXPECT_FALSE(config.SetUserName("a\r\nPORT=1"));
  EXPECT_EQ(config.Port(), 27110);
  EXPECT_FALSE(config.SetTransferOutName(6, "x"));
}

TEST_F(InitConfigTest, ConcurrentWritersLoseNothing) {
  InitConfig config(path_);
  std::vector<std::thread> threads;
  for (int t = 1; t <= 5; ++t)
    threads.emplace_back([&config, t] { config.SetTransferOutName(t, "name" + std::to_string(t)); });
  for (auto& t : threads) t.join();
  for (int t = 1; t <= 5; ++t) EXPECT_EQ(config.TransferOutName(t), "name" + std::to_string(t));
}

// Two processes writing the file at once (the old and the new one of an update restart): each
// write lands whole, and none fails because the other took its temporary file.
TEST_F(InitConfigTest, TwoWritersOfOneFileNeverCollide) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 1; t <= 2; ++t) {
    threads.emplace_back([this, t, &failures] {
      // Separate objects share no mutex, so writes overlap; the last one wins, but temporary names
      // never clash because the process id and the static serial differ.
      InitConfig config(path_);  // its own lock, as in another process
      for (int i = 0; i < 200; ++i)
        if (!config.SetTransferOutName(t, "name" + std::to_string(i))) ++failures;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  const std::string text = ReadFile();
  // The file must start with the section and hold it only once.
  EXPECT_EQ(text.rfind("[MAIN]\r\n", 0), 0u) << text;
  EXPECT_EQ(text.find("[MAIN]", 1), std::string::npos) << text;
  // Every temporary file was renamed or deleted, so only init.ini remains.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), "init.ini") << "left behind: " << entry.path();
}

#ifdef _WIN32
// Another program holding the file open for a moment delays the write instead of failing it.
TEST_F(InitConfigTest, AFileHeldOpenForAMomentIsStillWritten) {
  InitConfig config(path_);
  ASSERT_TRUE(config.SetUserName("13800138000"));
  const std::wstring wide = fs::u8path(path_).wstring();
  // The file is shared only for reading, so the replace fails with a sharing error until the
  // handle is closed.
  HANDLE held = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    // 300 ms is well within the replace's retries of about one second.
    Sleep(300);
    CloseHandle(held);
  });
  EXPECT_TRUE(config.SetUserName("13900139000"));
  release.join();
  EXPECT_EQ(config.UserName(), "13900139000");
}
#endif

TEST(ProgramPathsTest, FoldersBesideTheProgramFolder) {
  // A program folder ending in a backslash gives backslash separators; one ending in '/' gives
  // slashes.
  ProgramPaths win{"C:\\yy\\bin\\"};
  EXPECT_EQ(win.IniPath(), "C:\\yy\\bin\\init.ini");
  EXPECT_EQ(win.PictureFolder(), "C:\\yy\\bin\\..\\pis\\");
  EXPECT_EQ(win.SkinFolder(), "C:\\yy\\bin\\..\\skinsaler\\");
  ProgramPaths posix{"/opt/yy/bin/"};
  EXPECT_EQ(posix.PictureFolder(), "/opt/yy/bin/../pis/");
}

}  // namespace
}  // namespace yy::app
