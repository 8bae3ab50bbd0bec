#include "installer/program_rules.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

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

}  // namespace
}  // namespace installer
