/*
 * Unit tests of the wizard's windowless rules: stepping between pages past hidden ones, size
 * texts, the component tree's checks and place, finish options, the browsed install path and the
 * caption. The Components helper builds a component list by name and can append a Treelists
 * component, which the tree tests use to define items and the tree's place. No test shares state
 * with another.
 */
#include "installer/wizard_rules.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

// NeighbourPage steps forward or back past pages whose flag is false and gives -1 past either end;
// with the second and third flags false, forward from the welcome page lands on the folder page.
TEST(WizardRules, PageOrderSkipsHiddenPages) {
  const std::array<bool, kPageCount> all = {true, true, true, true, true, true};
  const std::array<bool, kPageCount> noLicence = {true, false, false, true, true, true};
  EXPECT_EQ(NeighbourPage(all, kWelcomePage, 1), kLicencePage);
  EXPECT_EQ(NeighbourPage(noLicence, kWelcomePage, 1), kFolderPage);
  EXPECT_EQ(NeighbourPage(noLicence, kFolderPage, -1), kWelcomePage);
  EXPECT_EQ(NeighbourPage(all, kWelcomePage, -1), -1);
  EXPECT_EQ(NeighbourPage(all, kFinishPage, 1), -1);
}

// Units go up in steps of 1024 from a value of 1000, rounded to two decimals with trailing zeros
// dropped: 1000 becomes 1000/1024 = 0.9766 → 0.98KB while 999 stays 999B, and 999999/1024 =
// 976.5615 → 976.56KB.
TEST(WizardRules, SizeTexts) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0B"}, {999, "999B"}, {1000, "0.98KB"}, {1024, "1KB"}, {1536, "1.5KB"}, {999999, "976.56KB"},
      {1048576, "1MB"}, {52428800, "50MB"}, {1073741824, "1GB"}, {5368709120, "5GB"}, {1099511627776, "1TB"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(SizeText(n), text) << n;
}

// Each name becomes a component with its other fields empty; non-empty treeLines add a final
// "Treelists" component holding them, which later tests reach through back().
std::vector<Component> Components(std::vector<std::string> names, std::vector<std::string> treeLines = {}) {
  std::vector<Component> out;
  for (auto& n : names) out.push_back({n, {}, {}, {}, {}});
  if (!treeLines.empty()) out.push_back({"Treelists", treeLines, {}, {}, {}});
  return out;
}

// One item per Treelists line, so five items. The basic checks leave item 3 unchecked while item 0
// stays checked. Checking the last unchecked child checks the parent, unchecking the parent clears
// its three children but not item 4, and checking one child of a cleared parent leaves the parent
// unchecked. ComponentChecks then gives one flag per named component.
TEST(WizardRules, TreeChecksPropagate) {
  const auto comps = Components({"桌面", "菜单", "快速", "声音"},
                                {"基本组件$,0$,0$,真", "桌面$,1$,1$,真", "菜单$,1$,2$,真", "快速$,1$,3$,真", "声音$,0$,0$,真"});
  auto items = BuildTree(comps, "真，真，假");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1].parent, 0);
  EXPECT_TRUE(items[1].checked);
  EXPECT_FALSE(items[3].checked);
  EXPECT_TRUE(items[0].checked);  // no rule settles a parent until a change: mixed keeps it
  SetChecked(items, 3, true);     // all children checked -> parent checked
  EXPECT_TRUE(items[0].checked);
  SetChecked(items, 0, false);  // parent -> every child
  EXPECT_FALSE(items[1].checked || items[2].checked || items[3].checked);
  EXPECT_TRUE(items[4].checked);
  SetChecked(items, 2, true);  // mixed: parent unchanged
  EXPECT_FALSE(items[0].checked);
  EXPECT_EQ(ComponentChecks(items, comps, "真，真，假"), (std::vector<bool>{false, true, false, true}));
}

// Without Treelists there is one item per component; the three basic checks set the first three,
// and the fourth, given no check, comes out true.
TEST(WizardRules, TreeWithoutDefinitionUsesBasicChecks) {
  const auto comps = Components({"桌面", "菜单", "快速", "声音"});
  const auto items = BuildTree(comps, "真，假，真");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(ComponentChecks(items, comps, "真，假，真"), (std::vector<bool>{true, false, true, true}));
}

// The Unzip lines, read as one text, must be exactly four integers with optional spaces; anything
// else gives the fallback. Accepted places are clamped to the 500 x 289 page: negatives become 0,
// size is cut to fit (400 + 100 = 500, 250 + 39 = 289), and the 40 x 24 minimum pulls the corner
// back (460 + 40 = 500, 265 + 24 = 289).
TEST(WizardRules, TreePlaceFromTreelistsWithinThePage) {
  const Place fallback{20, 132, 220, 142};
  struct Case {
    std::vector<std::string> unzip;
    Place place;
  } cases[] = {
      {{"30,100,300,150"}, {30, 100, 300, 150}},
      {{" 30 , 100 ,300, 150 "}, {30, 100, 300, 150}},
      {{"30,100,", "300,150"}, {30, 100, 300, 150}},  // the section's lines read as one text
      {{"30,100,300"}, fallback},
      {{"30,100,300,150,5"}, fallback},
      {{"30,100,3x0,150"}, fallback},
      {{"30,,300,150"}, fallback},
      {{"30,100,300,1.5"}, fallback},
      {{"-"}, fallback},
      {{"30,100,99999999999,150"}, fallback},
      {{}, fallback},
      {{"-10,-5,300,150"}, {0, 0, 300, 150}},
      {{"400,250,300,150"}, {400, 250, 100, 39}},       // kept inside the 500 x 289 page
      {{"900,900,9000,9000"}, {460, 265, 40, 24}},      // never smaller than a usable tree
      {{"30,100,-300,0"}, {30, 100, 40, 24}},
  };
  EXPECT_EQ(TreePlace(Components({"桌面"}), fallback, 500, 289), fallback);  // no Treelists
  for (const Case& c : cases) {
    std::vector<Component> comps = Components({"桌面"}, {"基本组件$,0$,0$,真"});
    // The case's text replaces the Treelists component's unzip lines before the place is read.
    comps.back().unzip = c.unzip;
    const Place got = TreePlace(comps, fallback, 500, 289);
    EXPECT_EQ(got, c.place) << (c.unzip.empty() ? "" : c.unzip[0]) << " -> " << got.left << "," << got.top << ","
                            << got.width << "," << got.height;
  }
}

TEST(WizardRules, FinishOptions) {
  const IniText listed("[完成后选项_列表]\r\n次数=1\r\n标题1=运行\r\n可视1=真\r\n选中1=假\r\n程序1=**%InstallPath%\\a.exe**\r\n");
  const auto a = FinishOptions(listed, "鹬鹬", "1.0");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].command, "\"%InstallPath%\\a.exe\"");
  EXPECT_FALSE(a[0].checked);
  const IniText defaults("[傻子软件安装配置]\r\n包内的程序名=bin\\m.exe\r\n[完成后选项_访问网络]\r\n网页地址=example.com\r\n");
  const auto b = FinishOptions(defaults, "鹬鹬", "1.0");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].title, "运行 鹬鹬 1.0");
  EXPECT_EQ(b[1].command, "http://example.com");
  // The program option's path takes "**" for a double quote as the listed ones do.
  const IniText program("[完成后选项_执行程序]\r\n文件路径=**%InstallPath%\\工具\\b.exe** /x\r\n选项标题=工具\r\n");
  const auto c = FinishOptions(program, "鹬鹬", "1.0");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].command, "\"%InstallPath%\\工具\\b.exe\" /x");
  EXPECT_EQ(c[0].title, "工具");
}

// When appending, a trailing backslash of the chosen folder is not doubled, the suffix loses its
// outer backslashes, and a folder already ending in the suffix as a whole name (compared without
// case) is kept as it is.
TEST(WizardRules, BrowsedInstallPath) {
  const struct {
    const char* chosen;
    bool append;
    const char* suffix;
    const char* want;
  } cases[] = {
      {"D:\\软件\\", false, "鹬鹬-商家版", "D:\\软件"},
      {"D:\\软件", true, "鹬鹬-商家版", "D:\\软件\\鹬鹬-商家版"},
      {"D:\\", true, "鹬鹬-商家版", "D:\\鹬鹬-商家版"},  // a drive root: one backslash, not two
      {"D:\\软件\\鹬鹬-商家版", true, "鹬鹬-商家版", "D:\\软件\\鹬鹬-商家版"},  // not nested again
      {"D:\\Apps\\YuYu", true, "yuyu", "D:\\Apps\\YuYu"},
      {"D:\\Apps", true, "\\YuYu\\Client\\", "D:\\Apps\\YuYu\\Client"},
      {"D:\\Apps\\MyYuYu", true, "YuYu", "D:\\Apps\\MyYuYu\\YuYu"},  // a name ending in it is another name
      {"D:\\Apps", true, "", "D:\\Apps"},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowsedInstallPath(c.chosen, c.append, c.suffix), c.want) << c.chosen;
}

// A given title text is kept, with "傻子软件版本" in it replaced by name and version; an empty one
// becomes name, version and "-安装向导".
TEST(WizardRules, CaptionFromTheTitleTextOrTheTemplate) {
  EXPECT_EQ(WizardCaption("鹬鹬-商家版 1.0.0 安装向导", "鹬鹬-商家版", "1.0.0"), "鹬鹬-商家版 1.0.0 安装向导");
  EXPECT_EQ(WizardCaption("", "鹬鹬-商家版", "1.0.0"), "鹬鹬-商家版1.0.0-安装向导");
  EXPECT_EQ(WizardCaption("傻子软件版本 安装", "A", "2"), "A2 安装");
}

}  // namespace
}  // namespace installer
