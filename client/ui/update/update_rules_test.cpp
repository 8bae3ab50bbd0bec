#include "client/ui/update/update_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace yy::client;

TEST(UpdateRules, SafeNames) {
  struct Case {
    std::string name;
    bool safe;
  } const cases[] = {
      {"\xF0\xD6\xF0\xD6\\bin\\\xC9\xCC\xBC\xD2.exe", true},
      {"bin/DuiLib.dll", true},
      {"a.exe", true},
      {"..\\x.jpg", false},
      {"bin\\..\\..\\x.exe", false},
      {"a/../b", false},
      {".\\a.exe", false},
      {"C:x.exe", false},
      {"C:\\Windows\\x.exe", false},
      {"\\Windows\\x.exe", false},
      {"/etc/passwd", false},
      {"\\\\server\\share\\x", false},
      {"CON", false},
      {"bin\\nul.txt", false},
      {"com1.exe", false},
      {"com0.exe", true},
      {"a.exe:stream", false},
      {"a.exe.", false},
      {"a.exe ", false},
      {"a\tb.exe", false},
      {"", false},
      {"bin\\", false},
      {"\xC9", false},  // cut-off double-byte character
      // 0x5C as the trail byte of a double-byte character is no separator, so no "..\" here.
      {"..\x95\\a", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeUpdateName(c.name), c.safe) << c.name;
}

TEST(UpdateRules, BackupPath) {
  EXPECT_EQ(BackupPathFor("c:\\a\\b.exe"), "c:\\a\\b.del");
  EXPECT_EQ(BackupPathFor("c:\\a\\DuiLib.dll"), "c:\\a\\DuiLib.del");
  EXPECT_EQ(BackupPathFor("x.y"), "x.y.del");
  // Characters, not bytes: 数据.db keeps 数 whole (cutting 4 bytes left half of 据).
  EXPECT_EQ(BackupPathFor("\xCA\xFD\xBE\xDD.db"), "\xCA\xFD.del");
  EXPECT_EQ(BackupPathFor("a\\\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4.exe"), "a\\\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4.del");
  // Never across a separator, never the file's own name.
  EXPECT_EQ(BackupPathFor("bin\\a.b"), "bin\\a.b.del");
  EXPECT_EQ(BackupPathFor("bin\\x.del"), "bin\\x.del.del");
}

TEST(UpdateRules, WaitingTextCyclesFromTwoDots) {
  EXPECT_EQ(UpdateWaitingText(60), "系统正在升级.");
  EXPECT_EQ(UpdateWaitingText(59), "系统正在升级..");  // the first tick
  EXPECT_EQ(UpdateWaitingText(54), "系统正在升级.");
  EXPECT_EQ(UpdateWaitingText(55), "系统正在升级......");
  EXPECT_EQ(UpdateWaitingText(0), "系统正在升级.");
}

}  // namespace
