/*
 * Pins the portable configuration rules the engine depends on: INI reading, switch parsing,
 * variable substitution, component scripts, exception groups, install path checks, registry table
 * parsing, and the exact extractor command line, checked against the extractor's own parser. The
 * registry tests build tables record by record and make sure the user's install path is put into
 * values only after the table is read.
 */
#include <gtest/gtest.h>

#include "installer/config.h"
#include "installer/package_format.h"
#include "standins/sevenzip/command_line.h"

namespace installer {
namespace {

TEST(Ini, SectionsKeysAndRecordsAfterwards) {
  // The text starts with a byte order mark, has blanks around a key and its value, an "=" inside a
  // value, and, after the \x01 of a "自述文本_开始" record, a "[licence]" line that must not open a
  // section.
  IniText ini("\xEF\xBB\xBF[傻子软件安装配置]\r\n傻子软件名称=鹬鹬-商家版\r\n 安装位置 = C:\\a \r\n[x]\r\nk=v=w\r\n"
              "自述文本_开始\x01[licence]\r\nk=evil\r\n自述文本_开始end");
  EXPECT_EQ(ini.Get(kSetupSection, "傻子软件名称"), "鹬鹬-商家版");
  EXPECT_EQ(ini.Get(kSetupSection, "安装位置"), "C:\\a");
  // The value is everything after the first "=", so "k=v=w" gives "v=w".
  EXPECT_EQ(ini.Get("x", "k"), "v=w");
  EXPECT_FALSE(ini.Has("licence", "k"));
  EXPECT_EQ(ini.Get("x", "missing", "dflt"), "dflt");
}

TEST(Switches, WholeArgumentsAndThePathSwitch) {
  SwitchTexts sw;
  sw.p = "-path=";
  // The quoted path with a space stays one argument, three in all.
  const auto args = SplitArguments(R"(-hp -hideend -path="C:\安装 测试")");
  ASSERT_EQ(args.size(), 3u);
  const auto c = ParseSetupArguments(args, sw);
  EXPECT_TRUE(c.background);
  EXPECT_TRUE(c.hideEnd);
  EXPECT_FALSE(c.direct);
  EXPECT_EQ(c.installPath, "C:\\安装 测试");
  // "-hpx" is not "-hp"; "-jp" inside another argument is not a switch.
  const auto d = ParseSetupArguments(SplitArguments("-hpx --jp- -jp"), sw);
  EXPECT_FALSE(d.background);
  EXPECT_TRUE(d.direct);
  EXPECT_TRUE(ParseSetupArguments({"test"}, sw).test);
  // With no path switch text configured, "-path=" is not recognised and no path is taken.
  EXPECT_FALSE(ParseSetupArguments({"-path=C:\\x"}, SwitchTexts{}).installPath);
}

TEST(Variables, OnePassInPositionOrder) {
  const Variables vars = {{"%A%", "%B%"}, {"%B%", "b"}, {"%AB%", "long"}, {"%ProductName%", "鹬鹬-商家版"}};
  // "%A%" becomes "%B%" and that text is left as it is, while the "%B%" already in the line
  // becomes "b".
  EXPECT_EQ(Substitute("x%A%y%B%z", vars), "x%B%ybz");  // a value is never searched again
  EXPECT_EQ(Substitute("%ProductName%\\%ProductName%", vars), "鹬鹬-商家版\\鹬鹬-商家版");
  EXPECT_EQ(Substitute("no vars", vars), "no vars");
  IniText ini("[%Mine%]\r\n数据=mine\r\n");
  // A section named like a variable, "[%Mine%]", with its 数据 key gives that variable's value.
  EXPECT_EQ(Substitute("a%Mine%", ReadUserVariables(ini)), "amine");
}

TEST(Variables, LargeTextsWithManyOccurrencesInOnePass) {
  // 200,000 occurrences in a 2 MB text with thirty variables that never occur: each variable's
  // next occurrence is found once, not looked for again at every replacement.
  Variables vars = {{"%InstallPath%", "D"}};
  for (int i = 0; i < 30; ++i) vars.emplace_back("%Absent" + std::to_string(i) + "%", "x");
  std::string text, expected;
  for (int i = 0; i < 200000; ++i) {
    text += "%InstallPath%";
    expected += "D";
  }
  EXPECT_EQ(Substitute(text, vars), expected);
}

TEST(Components, ParseAndInterpret) {
  // Each component is a name line, then fullwidth braces around Install, Unzip, finish and
  // describe blocks in ASCII braces.
  const std::string text =
      "桌面快捷方式\r\n｛\r\nInstall(){\r\nsetdesktop()\r\n}\r\nUnzip(){\r\n}\r\nfinish(){\r\n}\r\ndescribe(){\r\n在桌面放一个图标\r\n}\r\n｝"
      "声音\r\n｛\r\nInstall(){\r\n[假]removezip(bin\\2.wav,bin\\3.wav)\r\n[真]assignzip(bin)\r\n}\r\nUnzip(){\r\n[真]cmd /c echo\r\n}\r\n"
      "finish(){\r\n}\r\ndescribe(){\r\n}\r\n｝";
  const auto comps = ParseComponents(text);
  ASSERT_EQ(comps.size(), 2u);
  EXPECT_EQ(comps[0].name, "桌面快捷方式");
  EXPECT_EQ(comps[0].install, std::vector<std::string>{"setdesktop()"});
  EXPECT_EQ(comps[0].describe, std::vector<std::string>{"在桌面放一个图标"});
  EXPECT_EQ(InterpretLine(comps[0].install[0], false).kind, ScriptEffect::kSetDesktop);
  const auto remove = InterpretLine(comps[1].install[0], false);
  EXPECT_EQ(remove.kind, ScriptEffect::kRemoveZip);
  EXPECT_EQ(remove.items, (std::vector<std::string>{"bin\\2.wav", "bin\\3.wav"}));
  // A "[假]" line acts only when the flag is false and a "[真]" line only when it is true, so the
  // flag set turns the removezip line into kNone.
  EXPECT_EQ(InterpretLine(comps[1].install[0], true).kind, ScriptEffect::kNone);
  EXPECT_EQ(InterpretLine(comps[1].install[1], true).kind, ScriptEffect::kAssignZip);
  const auto run = InterpretLine(comps[1].unzip[0], true);
  EXPECT_EQ(run.kind, ScriptEffect::kRun);
  EXPECT_EQ(run.command, "cmd /c echo");
}

TEST(Exceptions, Groups) {
  // A line whose second field is -1 opens a group with its folder; the lines after it, whatever
  // their second field ("1", empty, "z"), are that group's items.
  const auto groups = ParseExceptions("C:\\x\\fonts,-1\r\nbin\\a.ttf,1\r\nb.ttf,\r\nD:\\y,-1\r\nc,z\r\n");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].folder, "C:\\x\\fonts");
  EXPECT_EQ(groups[0].items, (std::vector<std::string>{"bin\\a.ttf", "b.ttf"}));
  EXPECT_EQ(groups[1].items, std::vector<std::string>{"c"});
}

TEST(InstallPath, ValidationTable) {
  const struct {
    const char* in;
    bool ok;
    const char* normalized;
  } cases[] = {
      {"C:\\安装 测试", true, "C:\\安装 测试"},
      {"  d:/Program Files//App\\ ", true, "d:\\Program Files\\App"},
      {"C:\\a\\b\\c\\", true, "C:\\a\\b\\c"},
      {"C:\\", false, "C:\\"},
      {"C:", false, "C:"},
      {"", false, ""},
      {"\\\\server\\share", false, "\\server\\share"},
      {"relative\\path", false, "relative\\path"},
      {"C:\\a\"b", false, nullptr},
      {"C:\\a&b", false, nullptr},
      {"C:\\a<b", false, nullptr},
      {"C:\\a>b", false, nullptr},
      {"C:\\a|b", false, nullptr},
      {"C:\\a*b", false, nullptr},
      {"C:\\a?b", false, nullptr},
      {"C:\\a%b%", false, nullptr},
      {"C:\\a^b", false, nullptr},
      {"C:\\a\tb", false, nullptr},
      {"C:\\a\nb", false, nullptr},
      {"C:\\a\\..\\b", false, nullptr},
      {"C:\\a:b", false, nullptr},
      // The uninstaller's lists are keyed records holding the path: it must not end them early.
      {"C:\\卸载路径end", false, nullptr},
      {"C:\\软件\\卸载注册表end\\x", false, nullptr},
      {"C:\\卸载路径 end", true, nullptr},
  };
  for (const auto& c : cases) {
    const std::string n = NormalizeInstallPath(c.in);
    if (c.normalized) {
      EXPECT_EQ(n, c.normalized) << c.in;
    }
    // An empty message means accepted; a drive root, a relative path, shell or quoting characters,
    // "..", a second ":" and a folder ending in an uninstaller record name plus "end" are refused.
    EXPECT_EQ(CheckInstallPath(n).empty(), c.ok) << c.in << " -> " << CheckInstallPath(n);
  }
}

TEST(RegistryTable, DwordDataIsDecimal) {
  const struct {
    const char* data;
    uint32_t value;
  } cases[] = {{"1", 1},   {"010", 10},  {"0x10", 0},          {"08", 8},          {" 42 ", 42},
               {"-1", 0xFFFFFFFFu}, {"+7", 7}, {"4294967295", 0xFFFFFFFFu}, {"4294967296", 0}, {"", 0},
               {"abc", 0}, {"12abc", 12}};
  // Decimal only: "010" is 10 and "0x10" gives 0; "-1" wraps to 0xFFFFFFFF, 4294967296 gives 0,
  // and "12abc" keeps its leading digits.
  for (const auto& c : cases) EXPECT_EQ(RegistryDword(c.data), c.value) << c.data;
}

TEST(ExtractCommand, ExactTextsAndOurExtractorReadsThem) {
  // The contract table: the command line the engine writes, and what the extractor takes from it.
  const struct {
    ExtractCommand cmd;
    const char* line;
    std::vector<std::string> include, exclude;
  } cases[] = {
      {{"C:\\t\\p.7zsha", "D:\\安装\\", "pw", true, {}, {}},
       R"(x  "C:\t\p.7zsha" -hide -y "D:\安装\" * -p"pw")", {}, {}},
      {{"C:\\t\\p.7z", "D:\\a\\", "", true, {"bin", "skinsaler\\x.xml"}, {}},
       R"(x  "C:\t\p.7z" -hide -y "D:\a\" "bin" "skinsaler\x.xml"  -p"")", {"bin", "skinsaler\\x.xml"}, {}},
      {{"C:\\t\\p.7z", "D:\\a\\", "密码", false, {}, {"bin\\2.wav", "b c"}},
       R"(e  "C:\t\p.7z" -hide -y "D:\a\" "bin\2.wav" "b c"  -p"密码" * -x!"bin\2.wav"  * -x!"b c" )",
       {"bin\\2.wav", "b c", "*", "*"}, {"bin\\2.wav", "b c"}},
  };
  for (const auto& c : cases) {
    const std::string line = BuildExtractCommandLine(c.cmd);
    EXPECT_EQ(line, c.line);
    std::string error;
    const auto parsed = sevenzip::ParseCommandLine(line, &error);
    ASSERT_TRUE(parsed) << line << ": " << error;
    EXPECT_EQ(parsed->archive, c.cmd.archive);
    EXPECT_EQ(parsed->options.destination, c.cmd.destination);
    // An empty password is written as -p"" and may come back as no password, so it is compared
    // through value_or.
    EXPECT_EQ(parsed->options.password.value_or(""), c.cmd.password);
    EXPECT_TRUE(parsed->options.overwrite);
    EXPECT_EQ(parsed->options.mode == sevenzip::ExtractOptions::Mode::kExtract, c.cmd.keepFolders);
    // Without folders kept, each excluded name is also listed for extraction and then follows a "*
    // -x!" pair, so the parser reads both names and two "*" as includes.
    EXPECT_EQ(parsed->options.exclude, c.exclude) << line;
    if (c.include.empty()) {
      EXPECT_TRUE(parsed->options.include.empty() ||
                  parsed->options.include == std::vector<std::string>{"*"}) << line;
    } else {
      EXPECT_EQ(parsed->options.include, c.include) << line;
    }
  }
  EXPECT_FALSE(QuotableInCommandLine("a\"b"));
}

TEST(Registry, TableAndRoots) {
  std::string db;
  WriteRecord(db, "num", "3");
  WriteRecord(db, "REGpath1", "HKEY_LOCAL_MACHINE\\SOFTWARE\\鹬鹬");
  WriteRecord(db, "REGtype1", "REG_SZ");
  WriteRecord(db, "REGname1", "Path");
  WriteRecord(db, "REGdata1", "C:\\x");
  WriteRecord(db, "REGoff1", "真");
  WriteRecord(db, "REGpath2", "HKEY_CURRENT_USER\\Software\\Y");
  WriteRecord(db, "REGtype2", "REG_DWORD");
  WriteRecord(db, "REGdata2", "7");
  WriteRecord(db, "REGname2", "");
  WriteRecord(db, "REGpath3", "HKEY_NOWHERE\\x");
  // num says 3, but the third entry's root is unknown, so two entries come back, each with the
  // root's name cut from its path.
  const auto table = ParseRegistryTable(db);
  ASSERT_EQ(table.size(), 2u);
  // Root numbers: HKEY_CLASSES_ROOT 1, HKEY_CURRENT_CONFIG 2, HKEY_CURRENT_USER 3,
  // HKEY_LOCAL_MACHINE 4, HKEY_USERS 5, anything else 0; REGoff "真" sets removeOnUninstall and a
  // missing REGoff leaves it false.
  EXPECT_EQ(table[0].root, 4);
  EXPECT_EQ(table[0].path, "SOFTWARE\\鹬鹬");
  EXPECT_TRUE(table[0].removeOnUninstall);
  EXPECT_EQ(table[1].root, 3);
  EXPECT_EQ(table[1].name, "");
  EXPECT_FALSE(table[1].removeOnUninstall);
  // A longer word that starts with a root's name is no root.
  EXPECT_EQ(RegistryRoot("HKEY_USERSX\\a", nullptr), 0);
  EXPECT_EQ(RegistryRoot("HKEY_CLASSES_ROOT\\.txt", nullptr), 1);
  EXPECT_EQ(RegistryRoot("HKEY_CURRENT_CONFIG\\a", nullptr), 2);
  EXPECT_EQ(RegistryRoot("HKEY_USERS\\a", nullptr), 5);
}

TEST(Registry, InstallPathGoesIntoValuesAfterTheTableIsRead) {
  // The install path is the user's: a folder named like a record's terminator must not cut the
  // table short or move values between records.
  std::string db;
  WriteRecord(db, "num", "2");
  WriteRecord(db, "REGpath1", "HKEY_CURRENT_USER\\Software\\Y");
  WriteRecord(db, "REGtype1", "REG_SZ");
  WriteRecord(db, "REGname1", "Dir");
  WriteRecord(db, "REGdata1", "%InstallPath%\\bin");
  WriteRecord(db, "REGoff1", "真");
  WriteRecord(db, "REGpath2", "HKEY_CURRENT_USER\\Software\\Y");
  WriteRecord(db, "REGtype2", "file");
  WriteRecord(db, "REGdata2", "\"Path\"=\"SXG(%InstallPath%)\"");
  // Each folder of the path is a record name followed by "end".
  const std::string path = "C:\\REGdata1end\\REGtype2end";
  const auto table = RegistryEntriesFor(db, path);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].data, path + "\\bin");
  EXPECT_EQ(table[0].name, "Dir");
  EXPECT_TRUE(table[0].removeOnUninstall);
  EXPECT_EQ(table[1].type, "file");
  // In "file" data, SXG(...) is replaced by the path with each backslash doubled, so
  // "C:\REGdata1end" is written as "C:\\REGdata1end".
  EXPECT_EQ(table[1].data, "\"Path\"=\"C:\\\\REGdata1end\\\\REGtype2end\"");
}

TEST(Registry, LargeTableIsReadInOneWalk) {
  // The largest table read (10,000 entries): every entry found without rereading the table.
  std::string db;
  const auto append = [&db](const std::string& name, const std::string& value) {
    // Records are built by hand: name, \x01, value, then the name followed by "end".
    db += name + '\x01' + value + name + "end";
  };
  append("num", "10000");
  for (int i = 1; i <= 10000; ++i) {
    const std::string n = std::to_string(i);
    append("REGpath" + n, "HKEY_CURRENT_USER\\Software\\Y" + n);
    append("REGtype" + n, "REG_SZ");
    append("REGname" + n, "v");
    append("REGdata" + n, n);
  }
  const auto table = ParseRegistryTable(db);
  ASSERT_EQ(table.size(), 10000u);
  EXPECT_EQ(table.back().path, "Software\\Y10000");
  EXPECT_EQ(table.back().data, "10000");
}

TEST(OsNames, Table) {
  EXPECT_EQ(OsName(5, 1), "Windows XP");
  EXPECT_EQ(OsName(6, 1), "Windows 7");
  EXPECT_EQ(OsName(6, 2), "Windows 8");
  // A version outside the table gives a fixed text for an unknown system.
  EXPECT_EQ(OsName(10, 0), "未知操作系统");
}

}  // namespace
}  // namespace installer
