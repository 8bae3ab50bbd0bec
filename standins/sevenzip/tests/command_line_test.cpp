// The library's command line, as the installer writes it.
#include <gtest/gtest.h>

#include "standins/sevenzip/command_line.h"

namespace sevenzip {
namespace {

TEST(CommandLine, InstallerFormsParse) {
  std::string err;
  // The C++ escapes put "D:\程序\安装\" on the command line. The backslash before the closing quote
  // stays in the destination rather than escaping the quote.
  auto c = ParseCommandLine("x  \"C:\\tmp\\a b.7zsha\" -hide -y \"D:\\程序\\安装\\\" * -p\"\"", &err);
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->archive, "C:\\tmp\\a b.7zsha");
  EXPECT_EQ(c->options.mode, ExtractOptions::Mode::kExtract);
  EXPECT_EQ(c->options.destination, "D:\\程序\\安装\\");
  EXPECT_TRUE(c->options.overwrite);
  EXPECT_EQ(c->options.include, std::vector<std::string>{"*"});
  EXPECT_TRUE(c->options.exclude.empty());
  EXPECT_EQ(c->options.password, std::string());

  c = ParseCommandLine("e  \"a.7z\" -hide -y \"C:\\d\\\" \"bin\\x.dll\" \"skin\"  -p\"p w\"", &err);
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->options.mode, ExtractOptions::Mode::kExtractFlat);
  EXPECT_EQ(c->options.include, (std::vector<std::string>{"bin\\x.dll", "skin"}));
  EXPECT_EQ(c->options.password, std::string("p w"));

  // Each * -x!"name" pair adds one * to the includes and name to the excludes, after the
  // positional items a and b c.
  c = ParseCommandLine("x  \"a.7z\" -hide -y \"C:\\d\\\" \"a\" \"b c\"  -p\"pw\" * -x!\"a\"  * -x!\"b c\" ", &err);
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->options.include, (std::vector<std::string>{"a", "b c", "*", "*"}));
  EXPECT_EQ(c->options.exclude, (std::vector<std::string>{"a", "b c"}));
  EXPECT_EQ(c->options.password, std::string("pw"));
}

TEST(CommandLine, QuotedDashIsNotASwitchAndErrorsAreReported) {
  std::string err;
  // A quoted token that starts with a dash is taken as the archive, not as a switch.
  auto c = ParseCommandLine("x \"-odd.7z\" \"C:\\d\\\"", &err);
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->archive, "-odd.7z");
  // These are refused: an empty line, an unknown command letter, and x with no archive.
  EXPECT_FALSE(ParseCommandLine("", &err));
  EXPECT_FALSE(ParseCommandLine("a \"x.7z\"", &err));
  EXPECT_FALSE(ParseCommandLine("x -hide", &err));
  EXPECT_FALSE(ParseCommandLine("x \"a.7z\" -q", &err));
  EXPECT_EQ(err, "unknown switch: -q");
  // A destination without its trailing backslash is no destination: refused, not the current folder.
  EXPECT_FALSE(ParseCommandLine("x  \"a.7z\" -hide -y \"C:\\d\" * -p\"\"", &err));
  EXPECT_EQ(err, "no destination folder (a token ending in a backslash, or -o)");
  EXPECT_TRUE(ParseCommandLine("t \"a.7z\"", &err)) << "testing needs no destination";
}

}  // namespace
}  // namespace sevenzip
