/*
 * Unit tests for the pure uninstall rules: splitting and parsing the worker's command line,
 * checking product names and folders, choosing which recorded files to delete, parsing registry
 * removal lines, reading option boxes from INI text, and walking folders without passing through
 * links. Each test calls the rules directly on literal input, and LinkedInstall builds a fresh
 * FakeDisk for each of the last two tests, so the tests share no state and need no order. Results
 * are compared as exact vectors, so the order of the output matters wherever a vector is expected.
 */
#include "installer/uninstall_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "installer/tests/fake_disk.h"

namespace installer {
namespace {

TEST(UninstallRules, WorkerArgumentsAndTrailingBackslash) {
  // The bare third argument does not show up among the switches, and the trailing space adds no
  // empty switch.
  const auto w = ParseWorkerArguments(SplitArguments(R"("C:\安装 测试" "C:\tmp\Uninstall\鹬鹬" 卸载 -hp -hideend )"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->installFolder, "C:\\安装 测试");
  EXPECT_EQ(w->workerFolder, "C:\\tmp\\Uninstall\\鹬鹬");
  EXPECT_EQ(w->switches, (std::vector<std::string>{"-hp", "-hideend"}));
  // An empty argument list yields no worker arguments at all, rather than empty folders.
  EXPECT_FALSE(ParseWorkerArguments({}));
  // A quoted folder ending in a backslash keeps its closing quote: the next argument stays apart.
  const auto t = SplitArguments(R"("C:\dir\" "D:\x\" -hp)");
  EXPECT_EQ(t, (std::vector<std::string>{"C:\\dir\\", "D:\\x\\", "-hp"}));
  // Quotes may open mid-argument: they are dropped and both sides are joined, and the trailing
  // backslash is still kept.
  EXPECT_EQ(SplitArguments(R"(-path="C:\a\")"), (std::vector<std::string>{"-path=C:\\a\\"}));
  // Outside quotes, a backslash before a quote escapes it, giving a literal quote inside one
  // argument.
  EXPECT_EQ(SplitArguments(R"(a\"b)"), (std::vector<std::string>{"a\"b"}));
}

TEST(UninstallRules, ProductNames) {
  // Non-ASCII letters, hyphens and inner spaces are accepted.
  for (const char* good : {"鹬鹬-商家版", "App 2"}) EXPECT_TRUE(SafeProductName(good)) << good;
  // Refused: empty and dot names, either separator, a drive colon, a wildcard, a leading space, a
  // trailing dot, a percent-wrapped variable and a control character.
  for (const char* bad : {"", ".", "..", "a\\b", "a/b", "C:", "x*", " lead", "trail.", "%Var%", "a\tb"})
    EXPECT_FALSE(SafeProductName(bad)) << bad;
}

TEST(UninstallRules, FoldersThatMayNotBeCleaned) {
  const std::vector<std::string> shell = {"C:\\windows", "C:\\Program Files", "C:\\users\\me\\Desktop", "C:\\users\\me"};
  // An empty result means the folder may be cleaned. Any other text is the reason for refusing it.
  EXPECT_EQ(CheckUninstallFolder("C:\\Program Files\\鹬鹬-商家版", shell), "");
  EXPECT_EQ(CheckUninstallFolder("D:\\apps\\yy", shell), "");
  // Each is refused, whether by case, by a .. that resolves to a protected folder, by a trailing
  // backslash, or by being a root, a UNC or a relative path.
  for (const char* bad : {"C:\\", "C:", "", "C:\\Windows", "c:\\program files", "C:\\users", "C:\\USERS\\me\\desktop",
                          "C:\\a\\..\\windows", "C:\\a\\", "\\\\server\\share\\x", "relative\\x"})
    EXPECT_NE(CheckUninstallFolder(bad, shell), "") << bad;
}

TEST(UninstallRules, OnlyRecordedFilesInsideTheFolderAndNotKept) {
  const std::string list =
      "C:\\App\\bin\\a.exe\r\nC:\\App\\pis\\1.jpg\r\nC:\\App\\pic\r\nC:\\Appx\\b.dll\r\nC:\\App\\..\\Windows\\x.dll\r\n"
      "C:\\App\r\nD:\\other\\c.txt\r\n\r\nc:\\app\\Skin\\s.xml\r\nC:\\App\\pisces.txt\r\n";
  // Survivors keep list order and their own spelling. Dropped are: 1.jpg and pic under the kept
  // names, C:\Appx (a prefix but not a child), the .. escape, the folder itself, the other drive
  // and the blank line. pisces.txt stays, because kept names match whole components only.
  EXPECT_EQ(FilesToRemove(list, "C:\\App", {"pis", "pic"}),
            (std::vector<std::string>{"C:\\App\\bin\\a.exe", "c:\\app\\Skin\\s.xml", "C:\\App\\pisces.txt"}));
  // A kept name covers everything at any depth beneath it, but pi does not match pis.
  EXPECT_TRUE(IsKept("C:\\App\\pis\\deep\\x", "C:\\App", {"pis"}));
  EXPECT_FALSE(IsKept("C:\\App\\pi", "C:\\App", {"pis"}));
}

TEST(UninstallRules, RecordedPathsWindowsWouldResolveElsewhereAreDropped) {
  // Windows reads '/' as a backslash and resolves ".." before it deletes: none of these may reach
  // outside the folder, whatever separator or spelling hides the step up.
  const std::string list =
      "C:\\yyapp\\bin/../../victim.txt\r\n"
      "C:\\yyapp/bin/..\\..\\victim.txt\r\n"
      "C:\\yyapp\\bin\\..\\..\\victim.txt\r\n"
      "C:\\yyapp\\./../victim.txt\r\n"
      "C:\\yyapp\\bin\\a.dll::$DATA\r\n"
      "C:\\yyapp\\bin\\a.dll:stream\r\n"
      "C:\\yyapp\\NUL\r\n"
      "C:\\yyapp\\con.txt\r\n"
      "C:\\yyapp\\bin\\...\\victim.txt\r\n"
      "C:\\yyapp\\bin.\\a.dll\r\n"
      "C:\\yyapp/bin/a.dll\r\n";
  // Of the eleven lines only the last survives, with its slashes rewritten as backslashes. Data
  // streams, reserved device names (with or without an extension), a triple-dot component and a
  // component ending in a dot are dropped along with every step up.
  EXPECT_EQ(FilesToRemove(list, "C:\\yyapp", {}), (std::vector<std::string>{"C:\\yyapp\\bin\\a.dll"}));
}

TEST(UninstallRules, FolderLettersComparedAsWindowsComparesPaths) {
  // Case is ignored as Windows ignores it (UTF-16, ordinal): Cyrillic, Greek and full-width
  // letters of GBK too, not only ASCII.
  EXPECT_EQ(FilesToRemove("C:\\ПАПКА\\a.txt\r\nC:\\ＡＰＰ\\b.txt\r\nC:\\ΑΒΓ\\c.txt\r\n", "C:\\папка", {}),
            (std::vector<std::string>{"C:\\ПАПКА\\a.txt"}));
  // Full-width letters fold in both directions.
  EXPECT_EQ(FilesToRemove("C:\\ＡＰＰ\\b.txt\r\n", "C:\\ａｐｐ", {}), (std::vector<std::string>{"C:\\ＡＰＰ\\b.txt"}));
  // Two different characters whose GBK trail bytes differ by 0x20 only (癆 B0 41, 癮 B0 61;
  // 丄 81 41, 乤 81 61): a sibling folder, not the folder.
  EXPECT_TRUE(FilesToRemove("C:\\癆\\x.txt\r\nC:\\丄\\y.txt\r\n", "C:\\癮", {}).empty());
  EXPECT_TRUE(FilesToRemove("C:\\丄\\y.txt\r\n", "C:\\乤", {}).empty());
  // The same folding applies to protected folders: a Cyrillic case variant is refused.
  EXPECT_EQ(CheckUninstallFolder("C:\\用户\\ПАПКА", {"C:\\用户\\папка"}).empty(), false);
  // A trail-byte near miss of a protected folder does not cause a refusal.
  EXPECT_EQ(CheckUninstallFolder("C:\\癮\\app", {"C:\\癆"}), "");
}

TEST(UninstallRules, RegistryLines) {
  struct Case {
    const char* line;
    bool ok;
    int root;
    const char* key;
    const char* value;
    bool wholeKey;
  };
  // A trailing backslash removes the whole key; otherwise the last component is a value name, and
  // a trailing carriage return is stripped. The key must lie at least two levels below the root,
  // so a value at the first level is refused.
  const Case cases[] = {
      {"HKEY_CURRENT_USER\\Software\\鹬鹬\\Settings\\Volume", true, 3, "Software\\鹬鹬\\Settings", "Volume", false},
      {"HKEY_CURRENT_USER\\Software\\鹬鹬\\Sub\\", true, 3, "Software\\鹬鹬\\Sub", "", true},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\鹬鹬\\v\r", true, 4, "SOFTWARE\\鹬鹬", "v", false},
      {"HKEY_CURRENT_USER\\Software\\", false, 0, "", "", false},   // first level
      {"HKEY_CURRENT_USER\\Software\\Value", false, 0, "", "", false},  // a value at the first level
      {"HKEY_CURRENT_USER\\", false, 0, "", "", false},             // a root
      {"HKEY_CURRENT_USER", false, 0, "", "", false},
      {"HKEY_NOPE\\a\\b\\c", false, 0, "", "", false},
      {"HKEY_CURRENT_USER\\Software\\..\\x\\", false, 0, "", "", false},
      {"", false, 0, "", "", false},
  };
  for (const Case& c : cases) {
    const auto r = ParseRegistryRemoval(c.line);
    // A wrong verdict stops the test, so the fields are compared only for lines that parsed.
    ASSERT_EQ(bool(r), c.ok) << c.line;
    if (!r) continue;
    EXPECT_EQ(r->root, c.root) << c.line;
    EXPECT_EQ(r->key, c.key) << c.line;
    EXPECT_EQ(r->value, c.value) << c.line;
    EXPECT_EQ(r->wholeKey, c.wholeKey) << c.line;
  }
}

TEST(UninstallRules, OptionBoxesAndKeptItems) {
  // The second program joins two commands with && and wraps an argument in double asterisks.
  const IniText ini(
      "[卸载选项]\r\n次数=2\r\ny=20,140\r\n标题1=保留聊天图片\r\n可视1=真\r\n选中1=真\r\n程序1=[真]removedump(pis,pic)\r\n"
      "标题2=x\r\n可视2=假\r\n选中2=假\r\n程序2=[假]removedump(a)&&[真]run(**x y**)\r\n");
  const UninstallOptions o = ParseUninstallOptions(ini);
  ASSERT_TRUE(o.placed);
  EXPECT_EQ(o.left, 20);
  EXPECT_EQ(o.top, 140);
  ASSERT_EQ(o.options.size(), 2u);
  // && splits a program into lines, and the asterisk-wrapped text becomes a double-quoted
  // argument.
  EXPECT_EQ(o.options[1].lines, (std::vector<std::string>{"[假]removedump(a)", "[真]run(\"x y\")"}));
  // A removedump contributes its names only when its bracket flag matches the box's checked state:
  // box 1 ([真]) only when ticked, box 2 ([假]) only when unticked. run commands add nothing.
  EXPECT_EQ(KeptItems(o, {true, true}), (std::vector<std::string>{"pis", "pic"}));
  EXPECT_EQ(KeptItems(o, {false, true}), std::vector<std::string>{});
  EXPECT_EQ(KeptItems(o, {false, false}), (std::vector<std::string>{"a"}));
  // placed needs a position of two integers; one number or a non-number leaves it false.
  EXPECT_FALSE(ParseUninstallOptions(IniText("[卸载选项]\r\ny=20\r\n")).placed);
  EXPECT_FALSE(ParseUninstallOptions(IniText("[卸载选项]\r\ny=20,x\r\n")).placed);
}


// Two links: skin directly under the folder, and link inside the kept pis folder. bin.txt is a
// file whose name prefixes a folder's name.
FakeDisk LinkedInstall() {
  const auto folder = [](const char* name, bool reparse = false) { return DiskEntry{name, true, reparse}; };
  const auto file = [](const char* name) { return DiskEntry{name, false, false}; };
  // skin is a link: what lies "inside" it belongs to its target.
  return FakeDisk({{"C:\\App", folder("App")},
                   {"C:\\App\\bin", folder("bin")},
                   {"C:\\App\\bin\\a.exe", file("a.exe")},
                   {"C:\\App\\bin\\deep", folder("deep")},
                   {"C:\\App\\bin\\deep\\er", folder("er")},
                   {"C:\\App\\skin", folder("skin", true)},
                   {"C:\\App\\skin\\s.xml", file("s.xml")},
                   {"C:\\App\\skin\\empty", folder("empty")},
                   {"C:\\App\\pis", folder("pis")},
                   {"C:\\App\\pis\\link", folder("link", true)},
                   {"C:\\App\\pis\\link\\x.jpg", file("x.jpg")},
                   {"C:\\App\\bin.txt", file("bin.txt")}});
}

TEST(UninstallRules, NothingIsDeletedThroughALink) {
  const FakeDisk disk = LinkedInstall();
  const struct {
    const char* path;
    bool crosses;
  } cases[] = {
      {"C:\\App\\bin\\a.exe", false},      {"C:\\App\\bin.txt", false},
      {"C:\\App\\skin\\s.xml", true},      {"C:\\App\\pis\\link\\x.jpg", true},
      {"C:\\App\\gone\\x.txt", true},      {"C:\\App\\bin.txt\\x", true},  // a file where a folder should be
      {"C:\\App\\bin\\deep\\er\\f", false},
  };
  // True when any component between the folder and the path is a link, is absent from the disk, or
  // is a file used as a folder.
  for (const auto& c : cases) EXPECT_EQ(CrossesReparsePoint("C:\\App", c.path, disk), c.crosses) << c.path;
}

TEST(UninstallRules, FoldersDeepestFirstNeverEnterLinks) {
  // The folder itself, skin, skin\empty and pis\link are all left out.
  const std::vector<std::string> order = FoldersDeepestFirst("C:\\App", LinkedInstall());
  // Neither the links nor anything below them; every folder after its subfolders.
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
            (std::set<std::string>{"C:\\App\\bin", "C:\\App\\bin\\deep", "C:\\App\\bin\\deep\\er", "C:\\App\\pis"}));
  // Gives a folder's position in the order.
  const auto at = [&](const char* f) { return std::find(order.begin(), order.end(), f) - order.begin(); };
  // Along one chain, each child must come before its parent.
  EXPECT_LT(at("C:\\App\\bin\\deep\\er"), at("C:\\App\\bin\\deep"));
  EXPECT_LT(at("C:\\App\\bin\\deep"), at("C:\\App\\bin"));
}

}  // namespace
}  // namespace installer
