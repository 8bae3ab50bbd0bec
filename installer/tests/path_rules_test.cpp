/*
 * Table-driven checks of the installer's path rules. CheckPlainPath returns an empty string for a
 * path it accepts and a reason otherwise. PathInside and SamePath compare paths with Windows-style
 * case folding, and both the path and the folder must be plain. WithBackslashes turns forward
 * slashes into backslashes. ProtectedFolderIn names the shell folder that a chosen install folder
 * would cover. The cases sit on the edges: 255 UTF-16 units per name, reserved device names,
 * streams, dots and spaces, malformed UTF-8, and code-page lookalikes that must stay distinct.
 */
#include "installer/path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

TEST(PathRules, PlainPathTable) {
  // name255 sits exactly at the per-name limit and name256 one past it, so the pair brackets the
  // length check from both sides.
  const std::string name255(255, 'a'), name256(256, 'a');
  std::string wide255;  // 255 UTF-16 units of a CJK character (3 bytes each in UTF-8)
  // Each added character is three UTF-8 bytes but one UTF-16 unit. So wide255 is 765 bytes and
  // still a legal 255-unit name, while one more character makes 256 units and fails. The limit is
  // therefore counted in UTF-16 units, not bytes.
  for (int i = 0; i < 255; ++i) wide255 += "鹬";
  // Each case pairs a path with whether CheckPlainPath should accept it, that is, return an empty
  // reason.
  const struct {
    std::string path;
    bool plain;
  } cases[] = {
      {"C:\\鹬鹬-商家版\\bin\\a.dll", true},
      {"c:\\a b\\.hidden", true},
      {"C:\\a\\...b", true},  // dots inside a name are plain
      {"C:\\" + name255, true},
      {"C:\\" + wide255 + "\\x", true},
      {"C:\\" + name256, false},
      {"C:\\" + wide255 + "鹬", false},
      {"C:\\" + name255 + "\\" + name255 + "\\" + name255 + "\\x.txt", true},  // longer than MAX_PATH in all
      {"C:/a/b", false},            // '/' must be read as a backslash first
      {"C:\\a/b\\c", false},        // mixed
      {"C:\\a\\..\\b", false},
      {"C:\\a\\..", false},
      {"C:\\a\\.\\b", false},
      {"C:\\a\\.", false},
      {"C:\\a\\...", false},        // Windows drops the trailing dots
      {"C:\\a.\\b", false},
      {"C:\\a \\b", false},
      {"C:\\a\\\\b", false},        // empty name
      {"C:\\a\\", false},
      {"C:\\a\\b.txt::$DATA", false},
      {"C:\\a\\b.txt:stream", false},
      {"C:\\a:b\\c", false},
      {"C:\\a\\NUL", false},
      {"C:\\a\\nul.txt", false},
      {"C:\\a\\CON \\x", false},
      {"C:\\a\\Com1", false},
      {"C:\\a\\LPT9.log", false},
      {"C:\\a\\COM\xC2\xB9", false},  // COM with a superscript one
      {"C:\\a\\CONOUT$", false},
      {"C:\\a\\console", true},
      {"C:\\a\\COM10", true},
      {"C:\\a\\NULL", true},
      {"C:\\", false},
      {"C:", false},
      {"", false},
      {"\\\\server\\share\\x", false},
      {"\\\\?\\C:\\x", false},
      {"\\\\.\\C:\\x", false},
      {"relative\\x", false},
      {"C:x", false},
      {"C:\\a\tb", false},
      {"C:\\a*b", false},
      {"C:\\a?b", false},
      {"C:\\a<b", false},
      {"C:\\a|b", false},
      {"C:\\a\"b", false},
      {"C:\\a\xFF", false},  // not UTF-8
      {"C:\\a\xE9\xB9", false},  // cut short
  };
  // On failure the message prints the path and the reason CheckPlainPath gave, so a wrong
  // acceptance shows an empty reason after the arrow.
  for (const auto& c : cases) EXPECT_EQ(CheckPlainPath(c.path).empty(), c.plain) << c.path << " -> " << CheckPlainPath(c.path);
}

// PathInside holds only for a strict descendant. The folder itself, a sibling sharing its first
// letters, escapes through '..' or '/', streams, device names and a non-plain folder all count as
// outside. Case folds for Latin, full-width, Cyrillic and Greek letters. The last two pairs are
// distinct characters whose GBK bytes a byte-wise ASCII case fold would wrongly join.
TEST(PathRules, InsideAfterSeparatorsAreRead) {
  const struct {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"C:\\App\\bin\\a.exe", "C:\\App", true},
      {"c:\\APP\\x", "C:\\app", true},
      {"C:\\App", "C:\\App", false},         // the folder itself
      {"C:\\Appx\\b", "C:\\App", false},     // a sibling with the same beginning
      {"C:\\App\\..\\x", "C:\\App", false},
      {"C:\\App\\bin/../../x", "C:\\App", false},
      {"C:\\App\\b.txt::$DATA", "C:\\App", false},
      {"C:\\App\\NUL", "C:\\App", false},
      {"C:\\App\\x", "C:\\App\\", false},    // the folder must be plain as well
      {"C:\\App\\x", "C:\\App\\.", false},
      {"C:\\Ａpp\\x", "C:\\ａpp", true},      // full-width letters
      {"C:\\ПАПКА\\x", "C:\\папка", true},  // Cyrillic
      {"C:\\ΣΩ\\x", "C:\\σω", true},        // Greek
      {"C:\\Ë\\x", "C:\\ë", true},
      {"C:\\癆\\x", "C:\\癮", false},  // GBK B0 41 / B0 61: different characters
      {"C:\\丄\\x", "C:\\乤", false},  // GBK 81 41 / 81 61
  };
  for (const auto& c : cases) EXPECT_EQ(PathInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
  // The forward slashes are replaced and the existing backslashes kept; this is the reading the
  // '/' cases above rely on.
  EXPECT_EQ(WithBackslashes("C:/a\\b/c"), "C:\\a\\b\\c");
}

// SamePath folds case across scripts and treats a trailing backslash as a different path. It
// answers false even for two identical strings when they are not valid UTF-8.
TEST(PathRules, SamePathIgnoresCaseAsWindowsDoes) {
  EXPECT_TRUE(SamePath("C:\\Program Files", "c:\\PROGRAM FILES"));
  EXPECT_TRUE(SamePath("C:\\ДОК", "c:\\док"));
  EXPECT_FALSE(SamePath("C:\\癆", "C:\\癮"));
  EXPECT_FALSE(SamePath("C:\\a", "C:\\a\\"));
  EXPECT_FALSE(SamePath("C:\\\xFF", "C:\\\xFF"));  // malformed text is never the same
}

TEST(PathRules, ProtectedFolders) {
  const std::vector<std::string> shell = {"C:\\Windows", "C:\\Program Files", "C:\\users\\me\\Desktop", "C:\\users\\me\\",
                                          "C:\\users\\me\\AppData\\Local\\Temp", ""};
  EXPECT_EQ(ProtectedFolderIn("C:\\Program Files\\鹬鹬-商家版", shell), "");
  EXPECT_EQ(ProtectedFolderIn("C:\\users\\me\\AppData\\Local\\Temp\\app", shell), "");
  EXPECT_EQ(ProtectedFolderIn("c:\\program files", shell), "C:\\Program Files");
  EXPECT_EQ(ProtectedFolderIn("C:\\users", shell), "C:\\users\\me\\Desktop");
  EXPECT_EQ(ProtectedFolderIn("C:\\USERS\\ME", shell), "C:\\users\\me\\Desktop");
  EXPECT_EQ(ProtectedFolderIn("C:\\users\\me\\AppData\\Local\\temp", shell), "C:\\users\\me\\AppData\\Local\\Temp");
}

}  // namespace
}  // namespace installer
