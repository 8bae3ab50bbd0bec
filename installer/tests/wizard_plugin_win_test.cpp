// The wizard driven by a plug-in through its two request channels. The request plug-in
// (request_plugin_win.cpp) is loaded by the package's installer phase, finds the routine by its
// window title and the spare title label among the wizard's windows, and writes what it got to a
// log file; the test walks the wizard with real clicks and checks each request's effect.
#include <windows.h>
// windows.h first: commctrl.h needs its types.
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "installer/plugin_request_rules.h"
#include "installer/tests/wizard_test_util_win.h"
#include "installer/wizard_rules.h"
#include "installer/wizard_win.h"
#include "testkit/screenshot_win.h"

namespace installer {
namespace {

using namespace wizard_test;

const wchar_t kLog[] = L"C:\\yy-request-plugin-log.txt";

std::string Num(const void* p) { return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(p))); }

class WizardPlugin : public WizardFixture {
 protected:
  void StartWizard() {
    DeleteFileW(kLog);
    WizardFixture::StartWizard(DataDir() + L"\\pkg-requests.exe", L"");
  }
  void TearDown() override {
    WizardFixture::TearDown();
    SetEnvironmentVariableW(L"YY_REQUEST_PLUGIN_HIDE", nullptr);
  }

  // The plug-in's log, line by line.
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadWholeFile(kLog).value_or(""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The rest of the first line that begins with key and a space ("" when none).
  static std::string Value(const std::string& key) {
    for (const std::string& line : Lines())
      if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    return "<missing " + key + ">";
  }
  static bool Has(const std::string& line) {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static int WidthOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r.right - r.left;
  }
};

TEST_F(WizardPlugin, EveryRequestWithItsEffect) {
  StartWizard();
  HWND w = wizard->hwnd();
  ASSERT_TRUE(IsWindowVisible(w));

  // Entry functions run once the window, its pages and the page table exist: every request
  // answers there already (the install path text here).
  EXPECT_EQ(Value("entry found"), "1");
  EXPECT_NE(Value("early path"), "0");
  EXPECT_NE(Value("early path"), "");

  // The routine, on the first page.
  std::istringstream found(Value("wizard"));
  long long foundWizard = 0, foundLabel = 0;
  std::string word;
  found >> foundWizard >> word >> foundLabel;
  EXPECT_EQ(std::to_string(foundWizard), Num(w));
  HWND label = reinterpret_cast<HWND>(foundLabel);
  ASSERT_TRUE(IsWindow(label));
  EXPECT_EQ(TextOf(label), L"备用的传递消息");
  RECT labelRect{}, client{};
  GetWindowRect(label, &labelRect);
  GetClientRect(w, &client);
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_GE(labelRect.left, client.right) << "the spare header lies outside the visible area";
  const struct {
    int tab, width;
  } pictures[] = {{0, 164}, {1, 147}, {2, 147}, {3, 147}, {4, 147}, {5, 164}};
  for (const auto& p : pictures) {
    HWND pic = reinterpret_cast<HWND>(std::stoll(Value("picture " + std::to_string(p.tab))));
    EXPECT_TRUE(IsWindow(pic) && IsChild(w, pic)) << p.tab;
    EXPECT_EQ(WidthOf(pic), p.width) << p.tab;
  }
  EXPECT_EQ(Value("button 101"), Num(Item(kBackButton)));
  EXPECT_EQ(Value("button 102"), Num(Item(kNextButton)));
  EXPECT_EQ(Value("button 103"), Num(Item(kCancelWizardButton)));
  EXPECT_EQ(Value("button 104"), "0");
  EXPECT_EQ(Value("unknown"), "0");
  ASSERT_NE(Value("finish"), "0");
  EXPECT_EQ(Value("option 0"), Num(Item(kFirstFinishOption)) + " 1 " + U(TextOf(Item(kFirstFinishOption))));
  const std::string path = U(TextOf(Item(kPathBox)));
  EXPECT_EQ(Value("path"), path);
  EXPECT_EQ(Value("space"), engine->config().Setting("选择框_显示空间") == kTrue ? "1" : "0");
  EXPECT_EQ(Value("size"), SizeText(std::stoull(engine->config().Setting("压缩原大小"))));

  // The label.
  EXPECT_EQ(Value("tabs"), "0 1 2 3 4 5");
  EXPECT_EQ(Value("visible"), "1 1 1 1 1 1");
  EXPECT_EQ(Value("count"), "6");
  EXPECT_EQ(Value("count after"), "9");
  EXPECT_EQ(Value("bare wrong"), "0");
  std::istringstream frame(Value("page frame"));
  long long pageFrame = 0;
  int pageTab = 0;
  frame >> pageFrame >> word >> pageTab;
  EXPECT_EQ(pageTab, 6);
  HWND own = reinterpret_cast<HWND>(pageFrame);
  ASSERT_TRUE(IsWindow(own));
  EXPECT_EQ(GetParent(own), w);
  EXPECT_FALSE(IsWindowVisible(own));
  EXPECT_NE(Value("bare frame").find(" children 0"), std::string::npos);
  // "NO"/"NO" leaves the frame bare; a dressed one holds the header and the plug-in's controls.
  const std::string plain = Value("plain frame");
  EXPECT_NE(plain.find(" children 0 dressed children "), std::string::npos) << plain;
  EXPECT_GE(std::stoi(plain.substr(plain.rfind(' ') + 1)), 8) << plain;
  for (int tab = 0; tab < 6; ++tab) {
    std::istringstream f(Value("frame " + std::to_string(tab)));
    long long frameWindow = 0, count = 0, first = 0;
    f >> frameWindow >> count >> first;
    EXPECT_EQ(frameWindow, std::stoll(Num(w))) << tab;
    EXPECT_GT(count, 0) << tab;
    EXPECT_TRUE(IsChild(w, reinterpret_cast<HWND>(first))) << tab;
  }
  EXPECT_EQ(W(Value("work")), engine->workFolder());
  EXPECT_EQ(Value("callback"), "0");
  EXPECT_EQ(Value("current"), "0");
  EXPECT_EQ(Value("slot"), path);
  // The extraction lists of the tree as it starts.
  const auto& comps = engine->config().components;
  const std::string basics = engine->config().Setting("基本组件勾选");
  const ExtractionLists lists = ScriptExtractionLists(comps, ComponentChecks(BuildTree(comps, basics), comps, basics));
  const auto listText = [](const std::vector<std::string>& items) {
    std::string t = std::to_string(items.size());
    for (const std::string& i : items) t += " " + i;
    return t;
  };
  EXPECT_EQ(Value("list 0"), listText(lists.exclude));
  EXPECT_EQ(Value("list 1"), listText(lists.include));
  EXPECT_EQ(Value("browse"), "请选择安装目录|" + path + "|" + engine->config().Setting("浏览目录自动添加"));
  EXPECT_EQ(Value("label unknown"), "0");

  // Another thread gets nothing, and a posted request is dropped.
  for (int i = 0; i < 50 && !Has("thread done"); ++i) Pump(100);
  Pump();
  EXPECT_EQ(Value("thread routine"), "0");
  EXPECT_EQ(Value("thread label"), "0");
  EXPECT_EQ(U(TextOf(Item(kPathBox))), path);

  // 1003: dragged by any point.
  RECT body{};
  GetWindowRect(Item(kNextButton), &body);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(body.left - 40, body.top - 40)), HTCAPTION);

  // Placement: moved, minimised, restored, centred, full screen.
  RECT start{};
  GetWindowRect(w, &start);
  SetWindowPos(w, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  ShowWindow(w, SW_MINIMIZE);
  Pump();
  ShowWindow(w, SW_RESTORE);
  Pump();
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  const int width = start.right - start.left, height = start.bottom - start.top;
  SetWindowPos(w, nullptr, (mi.rcWork.left + mi.rcWork.right - width) / 2, (mi.rcWork.top + mi.rcWork.bottom - height) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  ShowWindow(w, SW_MAXIMIZE);
  Pump();
  ShowWindow(w, SW_RESTORE);
  Pump();
  SetForegroundWindow(w);
  std::string states;
  for (const std::string& line : Lines())
    if (line.rfind("msg 1004 ", 0) == 0 && (states.empty() || states.back() != line[9])) states += line[9];
  EXPECT_EQ(states, "020131");

  // Next: the plug-in hid the licence page.
  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kComponentsPage);
  EXPECT_TRUE(Has("msg 1002 0 1"));
  EXPECT_TRUE(Has("page 2"));

  // The check callback vetoes unchecking; the selection callback follows the description.
  HWND tree = Item(kComponentTree);
  HTREEITEM item = TreeView_GetRoot(tree);
  ASSERT_TRUE(item);
  RECT r{};
  TreeView_GetItemRect(tree, item, &r, TRUE);
  POINT box{r.left - 9, (r.top + r.bottom) / 2};
  ClientToScreen(tree, &box);
  if (TreeView_GetCheckState(tree, item) != 1) {  // checking is allowed
    ClickAt(box.x, box.y);
    Pump();
    ASSERT_EQ(TreeView_GetCheckState(tree, item), 1u);
    EXPECT_TRUE(Has("check " + Num(item) + " 1"));
    Pump(GetDoubleClickTime());  // two clicks, not a double click
  }
  ClickAt(box.x, box.y);
  Pump();
  EXPECT_EQ(TreeView_GetCheckState(tree, item), 1u);
  EXPECT_TRUE(Has("check " + Num(item) + " 0"));
  POINT over{r.left + 10, (r.top + r.bottom) / 2};
  ClientToScreen(tree, &over);
  SetCursorPos(over.x, over.y);
  Pump();
  EXPECT_TRUE(Has("select " + Num(item) + " " + Num(Item(kDescription)) + " " + U(TextOf(Item(kDescription)))));

  // Next on the folder page: the plug-in shows its own page instead.
  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kFolderPage);
  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), pageTab);
  EXPECT_EQ(Value("show own page"), "1");
  EXPECT_TRUE(IsWindowVisible(own));
  EXPECT_FALSE(IsWindowVisible(Item(kPathBox)));
  EXPECT_EQ(TextOf(Item(kNextButton)), L"开始安装");
  EXPECT_TRUE(Has("page 6"));
  Pump(200);
  EXPECT_FALSE(yy::testkit::SaveScreenshot(w, L"wizard_plugin_page").empty());

  // Next on its page: the path, then a refused callback, a wrong and the right password.
  const std::wstring target = L"C:\\插件 请求 安装";
  RemoveTree(target);
  ClickAndPump(kNextButton);
  Pump(500);
  EXPECT_EQ(Value("set bad path"), "0");
  EXPECT_EQ(Value("set path"), "1");
  EXPECT_EQ(Value("slot now"), U(target));
  EXPECT_EQ(Value("slot live"), U(target));
  EXPECT_EQ(TextOf(Item(kPathBox)), target);
  EXPECT_EQ(Value("install bad callback"), "-1");
  EXPECT_EQ(Value("install wrong"), "-1");
  EXPECT_EQ(Value("install right"), "0");
  EXPECT_EQ(Value("current after install"), "5");
  EXPECT_EQ(Value("install again"), "-1");  // the finish page stays; nothing runs twice
  ASSERT_EQ(wizard->page(), kFinishPage);
  EXPECT_TRUE(FileExists(target + L"\\bin\\鹬鹬-商家版.exe"));
  EXPECT_TRUE(Has("progress 100"));
  EXPECT_EQ(Value("log").rfind("抽取: ", 0), 0u) << Value("log");
  EXPECT_TRUE(Has("log 抽取: bin\\鹬鹬-商家版.exe"));
  // The start menu group the plug-in named (its second, unsafe name was refused).
  wchar_t programs[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
  EXPECT_TRUE(FolderExists(std::wstring(programs) + L"\\插件菜单组"));
  RemoveTree(std::wstring(programs) + L"\\插件菜单组");

  ClickAndPump(kFirstFinishOption);  // do not start the (stand-in) client
  ClickAndPump(kNextButton);
  EXPECT_TRUE(wizard->ended());
  RemoveTree(target);
}

TEST_F(WizardPlugin, PluginKeepsTheWizardHiddenAtSetUp) {
  SetEnvironmentVariableW(L"YY_REQUEST_PLUGIN_HIDE", L"1");
  StartWizard();
  EXPECT_EQ(Value("entry found"), "1");
  EXPECT_FALSE(IsWindowVisible(wizard->hwnd()));
  EXPECT_EQ(wizard->page(), kWelcomePage);
}

}  // namespace
}  // namespace installer
