/*
 * Tests how a package's program entry becomes a command line. InstallFolderCommand quotes the
 * folder-joined program path and keeps the arguments. ProgramEntryCommand turns each ** into a
 * double quote and expands %InstallPath%; external entries are not joined to the folder.
 */
#include "installer/program_rules.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

// The program part ends at the first space or at the closing quote, and an unterminated quote runs
// to the end. Leading spaces and a leading backslash are dropped. An empty program gives an empty
// command, arguments included.
TEST(ProgramRules, InstallFolderCommandQuotesTheWholeProgramPath) {
  struct Case {
    const char* file;
    const char* command;
  } cases[] = {
      {"bin\\a.exe", "\"C:\\安装 测试\\bin\\a.exe\""},
      {"bin\\a.exe -x \"y z\"", "\"C:\\安装 测试\\bin\\a.exe\" -x \"y z\""},
      {"\"工具\\b c.exe\" /s", "\"C:\\安装 测试\\工具\\b c.exe\" /s"},
      {"\"工具\\unterminated.exe", "\"C:\\安装 测试\\工具\\unterminated.exe\""},
      {"  \\tools\\p.bat", "\"C:\\安装 测试\\tools\\p.bat\""},
      {"", ""},
      {"\"\" -x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(InstallFolderCommand("C:\\安装 测试", c.file), c.command) << c.file;
}

// Three stars give one quote and a leftover star. Four stars become an empty quoted program, which
// yields an empty command.
TEST(ProgramRules, ProgramEntryCommandTurnsDoubleStarsIntoQuotes) {
  struct Case {
    const char* entry;
    bool external;
    const char* command;
  } cases[] = {
      {"**工具\\b c.exe** /s **%InstallPath%\\日志.txt**", false,
       "\"C:\\安装 测试\\工具\\b c.exe\" /s \"C:\\安装 测试\\日志.txt\""},
      {"bin\\a.exe -x **y z**", false, "\"C:\\安装 测试\\bin\\a.exe\" -x \"y z\""},
      {"**C:\\Windows\\notepad.exe** **%InstallPath%\\说明.txt**", true,
       "\"C:\\Windows\\notepad.exe\" \"C:\\安装 测试\\说明.txt\""},
      {"cmd /c echo ***", true, "cmd /c echo \"*"},
      {"", false, ""},
      {"", true, ""},
      {"****", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramEntryCommand("C:\\安装 测试", c.entry, c.external), c.command) << c.entry;
}

}  // namespace
}  // namespace installer
