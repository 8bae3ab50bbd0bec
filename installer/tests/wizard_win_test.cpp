// The setup wizard walked as a user would: real mouse clicks and key presses through the
// system's input queue on the virtual display, a screenshot of every page. The engine runs in
// test mode (nothing installed) for the page walk, and on the password package for the
// password box and a real install.
#include <windows.h>
// windows.h first: commctrl.h needs its types.
#include <commctrl.h>
#include <objbase.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "installer/config_codec.h"
#include "installer/picture_win.h"
#include "installer/tests/wizard_test_util_win.h"
#include "installer/win_util_win.h"
#include "installer/wizard_rules.h"
#include "installer/wizard_win.h"
#include "testkit/screenshot_win.h"

namespace installer {
namespace {

using namespace wizard_test;

std::string G(const char* utf8) { return yy::Utf8ToGbkLossy(utf8); }

// A copy of the test-mode configuration in a folder of its own (empty when it cannot be made).
std::wstring CopyTestConfig(const std::wstring& name) {
  const std::wstring from = DataDir() + L"\\testmode", to = TempFolder() + name;
  RemoveTree(to);
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return {};
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileW((from + L"\\" + fd.cFileName).c_str(), (to + L"\\" + fd.cFileName).c_str(), FALSE);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return to;
}

// A copy of the test-mode configuration with list mode `listMode` and the install picture
// replaced by `picture` (empty: the product's own; nullopt: no picture file). Returns the setup
// path whose folder the engine reads in test mode.
std::wstring ConfigCopy(const std::wstring& name, int listMode, const std::optional<std::string>& picture) {
  const std::wstring to = CopyTestConfig(name);
  if (to.empty()) return {};
  std::string data = ReadWholeFile(to + L"\\data.ini").value_or("");
  const std::string key = G("安装过程_列表=");
  const size_t at = data.find(key);
  if (at == std::string::npos) return {};
  data[at + key.size()] = char('0' + listMode);
  WriteFileReplacing(to + L"\\data.ini", data);
  const std::wstring file = to + L"\\界面安装时图像.jpg";
  if (!picture) DeleteFileW(file.c_str());
  else if (!picture->empty()) WriteFileReplacing(file, *picture);
  return to + L"\\setup.exe";
}

// A copy of the test-mode configuration whose Treelists component holds `unzip` as its Unzip
// section. Returns the setup path.
std::wstring TreePlaceCopy(const std::wstring& name, const std::string& unzip) {
  const std::wstring to = CopyTestConfig(name);
  if (to.empty()) return {};
  std::string text = Decipher(ReadWholeFile(to + L"\\choosegment.ini").value_or(""), kKeyComponents).value_or("");
  const size_t lists = text.find("\r\nTreelists\r\n");
  const size_t open = lists == std::string::npos ? lists : text.find("Unzip(){", lists);
  const size_t close = open == std::string::npos ? open : text.find("\r\n}", open);
  if (close == std::string::npos) return {};
  text.replace(open + 8, close - open - 8, "\r\n" + unzip);
  WriteFileReplacing(to + L"\\choosegment.ini", Encipher(text, kKeyComponents));
  return to + L"\\setup.exe";
}

// A copy of the test-mode configuration with one data.ini line replaced. Returns the setup path.
std::wstring SettingCopy(const std::wstring& name, const char* from, const char* to) {
  const std::wstring folder = CopyTestConfig(name);
  if (folder.empty()) return {};
  std::string data = ReadWholeFile(folder + L"\\data.ini").value_or("");
  const size_t at = data.find(G(from));
  if (at == std::string::npos) return {};
  data.replace(at, G(from).size(), G(to));
  WriteFileReplacing(folder + L"\\data.ini", data);
  return folder + L"\\setup.exe";
}

// The dark pixels of the check box drawn left of a tree item's text, as the screen shows it.
int CheckBoxInk(HWND tree, HTREEITEM item) {
  RECT r{};
  if (!TreeView_GetItemRect(tree, item, &r, TRUE)) return -1;
  HDC dc = GetDC(tree);
  int ink = 0;
  for (int x = std::max(0, int(r.left) - 18); x < r.left; ++x)
    for (int y = r.top; y < r.bottom; ++y) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 240) ++ink;
    }
  ReleaseDC(tree, dc);
  return ink;
}

// A 600 x 200 PNG in three bands: opaque red, half-transparent blue, fully transparent.
std::string ThreeBandPng() {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return {};
  std::string out;
  {
    Gdiplus::Bitmap bitmap(600, 200, PixelFormat32bppARGB);
    Gdiplus::Rect all(0, 0, 600, 200);
    Gdiplus::BitmapData bits{};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &bits) == Gdiplus::Ok) {
      for (int y = 0; y < 200; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(bits.Scan0) + y * bits.Stride);
        for (int x = 0; x < 600; ++x) row[x] = x < 200 ? 0xFFFF0000u : x < 400 ? 0x800000FFu : 0x00000000u;
      }
      bitmap.UnlockBits(&bits);
    }
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> storage(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
    IStream* stream = nullptr;
    if (size && Gdiplus::GetImageEncoders(count, size, codecs) == Gdiplus::Ok &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
      for (UINT i = 0; i < count; ++i) {
        if (std::wstring(codecs[i].MimeType) != L"image/png" || bitmap.Save(stream, &codecs[i].Clsid, nullptr) != Gdiplus::Ok)
          continue;
        STATSTG st{};
        HGLOBAL mem = nullptr;
        if (SUCCEEDED(stream->Stat(&st, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromStream(stream, &mem))) {
          out.assign(static_cast<const char*>(GlobalLock(mem)), size_t(st.cbSize.QuadPart));
          GlobalUnlock(mem);
        }
      }
      stream->Release();
    }
  }
  Gdiplus::GdiplusShutdown(token);
  return out;
}

// The colour at (x, y) of the bitmap a picture control shows.
COLORREF PixelOf(HWND picture, int x, int y) {
  auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}
bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 3 && std::abs(GetGValue(a) - GetGValue(b)) <= 3 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 3;
}

// A control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::vector<std::wstring> ListLines(HWND list) {
  std::vector<std::wstring> out;
  const int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t buf[1024] = {};
    if (SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0) < 1024) SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    out.push_back(buf);
  }
  return out;
}

std::wstring KnownFolder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf);
  return buf;
}
// What a real install of the product leaves besides its folder.
void RemoveInstall(const std::wstring& path) {
  RemoveTree(path);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\鹬鹬-商家版");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\鹬鹬-商家版.exe");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\鹬鹬");
  DeleteFileW((KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\鹬鹬-商家版.lnk").c_str());
  RemoveTree(KnownFolder(CSIDL_PROGRAMS) + L"\\鹬鹬-商家版");
}

class Wizard : public WizardFixture {
 protected:
  void Shot(const wchar_t* name) {
    Pump(200);
    EXPECT_FALSE(yy::testkit::SaveScreenshot(wizard->hwnd(), name).empty()) << name;
  }
  void Stop() {
    engine.reset();
    wizard.reset();
  }
  bool Shown(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
  // Welcome -> licence (agreed) -> components -> install folder, with real clicks.
  void WalkToFolderPage() {
    ClickAndPump(kNextButton);
    ClickAndPump(kAgreeBox);
    ClickAndPump(kNextButton);
    ClickAndPump(kNextButton);
    ASSERT_EQ(wizard->page(), kFolderPage);
  }
};

TEST_F(Wizard, AgreementNotRequiredHidesTheBoxAndNeverGreysNext) {
  const std::wstring setup = SettingCopy(L"yy-wizard-agreed", "同意条款k=假", "同意条款k=真");
  ASSERT_FALSE(setup.empty());
  StartWizard(setup, L"test");
  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kLicencePage);
  EXPECT_FALSE(IsWindowVisible(Item(kAgreeBox)));
  EXPECT_TRUE(IsWindowEnabled(Item(kNextButton)));
  // Whatever reaches the box (a plug-in or a message), next stays enabled.
  for (int i = 0; i < 2; ++i) {
    SendMessageW(Item(kAgreeBox), BM_SETCHECK, i == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(wizard->hwnd(), WM_COMMAND, MAKEWPARAM(kAgreeBox, BN_CLICKED), reinterpret_cast<LPARAM>(Item(kAgreeBox)));
    EXPECT_TRUE(IsWindowEnabled(Item(kNextButton))) << i;
  }
  ClickAndPump(kNextButton);
  EXPECT_EQ(wizard->page(), kComponentsPage);
}

TEST_F(Wizard, PluginEntryFunctionsReachTheBuiltWizard) {
  // Plug-ins are called once the window, its pages and the page table exist: from its entry
  // function the test plug-in asks the request routine for the next button.
  const std::wstring log = L"C:\\yy-plugin-log.txt";
  DeleteFileW(log.c_str());
  StartWizard(DataDir() + L"\\pkg-plugin.exe", L"");
  const std::string text = ReadWholeFile(log).value_or("");
  const std::string expected = "wizard next=" + std::to_string(reinterpret_cast<intptr_t>(Item(kNextButton))) + "\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  DeleteFileW(log.c_str());
}

TEST_F(Wizard, PageByPageWithTheLicenceGateAndCancelQuestion) {
  StartWizard(DataDir() + L"\\testmode\\setup.exe", L"test");
  EXPECT_EQ(TextOf(wizard->hwnd()), L"鹬鹬-商家版 1.0.0 安装向导");
  EXPECT_EQ(wizard->page(), kWelcomePage);
  EXPECT_FALSE(IsWindowVisible(Item(kBackButton)));
  Shot(L"wizard_1_welcome");

  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kLicencePage);
  EXPECT_EQ(TextOf(Item(kNextButton)), L"我接受(&I)");
  EXPECT_FALSE(IsWindowEnabled(Item(kNextButton)));
  EXPECT_NE(TextOf(Item(kLicenceBox)).find(L"软件许可协议"), std::wstring::npos);
  ClickAndPump(kNextButton);  // disabled: stays
  EXPECT_EQ(wizard->page(), kLicencePage);
  ClickAndPump(kAgreeBox);
  EXPECT_TRUE(IsWindowEnabled(Item(kNextButton)));
  ClickAndPump(kAgreeBox);  // unchecking disables it again
  EXPECT_FALSE(IsWindowEnabled(Item(kNextButton)));
  ClickAndPump(kAgreeBox);
  Shot(L"wizard_2_licence");
  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kComponentsPage);

  // The tree: a click on the third item's check box unchecks it; pointing at an item shows its
  // description.
  HWND tree = Item(kComponentTree);
  HTREEITEM first = TreeView_GetRoot(tree);
  HTREEITEM third = TreeView_GetNextSibling(tree, TreeView_GetNextSibling(tree, first));
  ASSERT_TRUE(third);
  const UINT before = TreeView_GetCheckState(tree, third);
  RECT r{};
  TreeView_GetItemRect(tree, third, &r, TRUE);
  POINT p{r.left - 9, (r.top + r.bottom) / 2};
  ClientToScreen(tree, &p);
  ClickAt(p.x, p.y);
  Pump();
  EXPECT_NE(TreeView_GetCheckState(tree, third), before);
  POINT over{r.left + 10, (r.top + r.bottom) / 2};
  ClientToScreen(tree, &over);
  SetCursorPos(over.x, over.y);
  Pump();
  EXPECT_EQ(TextOf(Item(kDescription)), L"在快速启动栏中创建快捷方式。");
  Shot(L"wizard_3_components");

  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kFolderPage);
  EXPECT_EQ(TextOf(Item(kNextButton)), L"安装(&I)");
  EXPECT_NE(TextOf(Item(kFreeSpace)).find(L"可用空间: "), std::wstring::npos);
  Shot(L"wizard_4_folder");

  // Back and forth.
  ClickAndPump(kBackButton);
  EXPECT_EQ(wizard->page(), kComponentsPage);
  ClickAndPump(kNextButton);
  EXPECT_EQ(wizard->page(), kFolderPage);

  // Cancel asks; "no" leaves everything as it was.
  {
    std::wstring question;
    BoxAnswerer answer(TextOf(wizard->hwnd()), [&](HWND box) {
      question = TextOf(GetDlgItem(box, 0xFFFF));
      yy::testkit::SaveScreenshot(box, L"wizard_cancel_question");
      Click(GetDlgItem(box, IDNO));
    });
    ClickAndPump(kCancelWizardButton);
    Pump(500);
    EXPECT_TRUE(answer.found);
    (void)question;
  }
  EXPECT_FALSE(wizard->ended());
  EXPECT_EQ(wizard->page(), kFolderPage);
  EXPECT_TRUE(IsWindowVisible(wizard->hwnd()));

  // Install (test mode installs nothing) -> finish page.
  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kFinishPage);
  EXPECT_EQ(TextOf(Item(kNextButton)), L"完成(&F)");
  EXPECT_EQ(SendMessageW(Item(kFirstFinishOption), BM_GETCHECK, 0, 0), BST_CHECKED);
  Shot(L"wizard_6_finish");
  ClickAndPump(kNextButton);
  EXPECT_TRUE(wizard->ended());
}

TEST_F(Wizard, CancelYesEnds) {
  StartWizard(DataDir() + L"\\testmode\\setup.exe", L"test");
  BoxAnswerer answer(TextOf(wizard->hwnd()), [](HWND box) { Click(GetDlgItem(box, IDYES)); });
  ClickAndPump(kCancelWizardButton);
  Pump(500);
  EXPECT_TRUE(answer.found);
  EXPECT_TRUE(wizard->ended());
}

TEST_F(Wizard, WrongPasswordStaysThenTheRightOneInstalls) {
  const std::wstring path = L"C:\\向导 安装";
  RemoveTree(path);
  StartWizard(DataDir() + L"\\pkg-password.exe", L"");
  WalkToFolderPage();
  // Type the folder into the path box.
  Click(Item(kPathBox));
  Pump();
  SendMessageW(Item(kPathBox), EM_SETSEL, 0, -1);
  Type(path);
  Pump();
  EXPECT_EQ(TextOf(Item(kPathBox)), path);

  {
    BoxAnswerer answer(L"请输入：", [](HWND box) {
      yy::testkit::SaveScreenshot(box, L"wizard_password_box");
      Type(L"错误的密码");
      Key(VK_RETURN);
    });
    ClickAndPump(kNextButton);
    Pump(500);
    EXPECT_TRUE(answer.found);
  }
  EXPECT_EQ(wizard->page(), kFolderPage);
  EXPECT_EQ(TextOf(Item(kNextButton)), L"安装(&I)");
  EXPECT_FALSE(FolderExists(path));

  std::atomic<bool> shot{false};
  {
    BoxAnswerer answer(L"请输入：", [&](HWND) {
      Type(L"正确密码");
      Key(VK_RETURN);
      // The installing page, caught while the files are written.
      for (int i = 0; i < 100 && wizard->page() != kInstallingPage; ++i) Sleep(20);
      Sleep(150);
      shot = !yy::testkit::SaveScreenshot(wizard->hwnd(), L"wizard_5_installing").empty();
    });
    ClickAndPump(kNextButton);
    Pump(500);
    EXPECT_TRUE(answer.found);
  }
  EXPECT_TRUE(shot);
  ASSERT_EQ(wizard->page(), kFinishPage);
  EXPECT_TRUE(FileExists(path + L"\\bin\\鹬鹬-商家版.exe"));
  ClickAndPump(kFirstFinishOption);  // do not start the (stand-in) client
  EXPECT_EQ(SendMessageW(Item(kFirstFinishOption), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ClickAndPump(kNextButton);
  EXPECT_TRUE(wizard->ended());
  RemoveTree(path);
}

TEST_F(Wizard, UnpackingBox) {
  StartWizard(DataDir() + L"\\testmode\\setup.exe", L"test");
  wizard->ui().ShowUnpacking(true);
  wizard->ui().SetUnpackingPercent(42);
  Pump();
  ASSERT_TRUE(wizard->unpackingBox());
  EXPECT_EQ(TextOf(wizard->unpackingBox()), L"unpacking data: 42%");
  EXPECT_FALSE(yy::testkit::SaveScreenshot(wizard->unpackingBox(), L"wizard_unpacking").empty());
  // Volumes being joined: no percentage, "unzipped" in its place.
  wizard->ui().SetUnpackingPercent(kUnpackingJoined);
  Pump();
  EXPECT_EQ(TextOf(wizard->unpackingBox()), L"unpacking data: unzipped");
  EXPECT_FALSE(yy::testkit::SaveScreenshot(wizard->unpackingBox(), L"wizard_unpacking_joined").empty());
  EXPECT_EQ(TextOf(GetDlgItem(wizard->unpackingBox(), 1)), L"Please wait while Setup is\r\n\r\n   upacking data: unzipped");
  wizard->ui().ShowUnpacking(false);
  EXPECT_FALSE(wizard->unpackingBox());
}

// The component tree where the Treelists component places it; without four numbers there, the
// default place.
TEST_F(Wizard, ComponentTreeTakesItsPlaceFromTreelists) {
  const struct {
    const char* unzip;
    RECT place;
    const wchar_t* shot;
  } cases[] = {
      {"30,128,200,120", {30, 128, 230, 248}, L"wizard_3_components_placed_tree"},
      {"30,128,200", {20, 132, 240, 274}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unzip);
    const std::wstring setup = TreePlaceCopy(L"yy-wizard-tree-place", c.unzip);
    ASSERT_FALSE(setup.empty());
    StartWizard(setup, L"test");
    const RECT r = PlaceOf(Item(kComponentTree));
    EXPECT_TRUE(EqualRect(&r, &c.place)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    if (c.shot) {
      ClickAndPump(kNextButton);
      ClickAndPump(kAgreeBox);
      ClickAndPump(kNextButton);
      EXPECT_EQ(wizard->page(), kComponentsPage);
      Pump();
      // The boxes keep and show the states first set (the product's basic checks leave the third
      // empty): every ticked box carries more ink than every empty one.
      HWND tree = Item(kComponentTree);
      std::vector<UINT> states;
      int tickedLeast = INT_MAX, emptyMost = -1;
      for (HTREEITEM i = TreeView_GetRoot(tree); i; i = TreeView_GetNextSibling(tree, i)) {
        states.push_back(TreeView_GetCheckState(tree, i));
        const int ink = CheckBoxInk(tree, i);
        if (states.back() == 1) tickedLeast = std::min(tickedLeast, ink);
        else emptyMost = std::max(emptyMost, ink);
      }
      EXPECT_EQ(states, (std::vector<UINT>{1, 1, 0, 1}));
      EXPECT_GT(tickedLeast, emptyMost + 4);
      Shot(c.shot);
    }
    Stop();
  }
  RemoveTree(TempFolder() + L"yy-wizard-tree-place");
}

// The installing page by list mode: the detail list, the details button and the install picture
// in the list's place (a PNG keeps its transparency over the page; a missing file shows nothing).
TEST_F(Wizard, InstallPageListModesAndPicture) {
  const std::string png = ThreeBandPng();
  ASSERT_TRUE(IsPng(png));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    const char* name;
    int mode;
    std::optional<std::string> picture;
    bool list, button;
    RECT picturePlace;  // empty: no picture shown
    const wchar_t* shot;
  };
  const Case cases[] = {
      {"mode 0: the list covers the area", 0, std::string(), true, false, {}, nullptr},
      {"mode 1: the product's picture below the button", 1, std::string(), false, true, {20, 146, 476, 276},
       L"wizard_5_installing_picture"},
      // 600 x 200 fitted into 456 x 160: 456 x 152, centred.
      {"mode 2: a PNG over the whole area", 2, png, false, false, {20, 120, 476, 272}, L"wizard_5_installing_png"},
      {"mode 1 without a picture file", 1, std::nullopt, false, true, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring setup = ConfigCopy(L"yy-wizard-install-page", c.mode, c.picture);
    ASSERT_FALSE(setup.empty());
    StartWizard(setup, L"test");
    wizard->ui().ShowInstallPage();
    wizard->ui().Log("抽取: bin\\a.exe");
    Pump();
    EXPECT_EQ(wizard->page(), kInstallingPage);
    EXPECT_TRUE(Shown(kInstallProgress));
    EXPECT_EQ(TextOf(Item(kInstallStatus)), L"抽取: bin\\a.exe");
    EXPECT_EQ(Shown(kDetailList), c.list);
    EXPECT_EQ(Shown(kDetailsButton), c.button);
    const bool picture = !IsRectEmpty(&c.picturePlace);
    EXPECT_EQ(Shown(kInstallPicture), picture);
    if (picture) {
      const RECT r = PlaceOf(Item(kInstallPicture));
      EXPECT_TRUE(EqualRect(&r, &c.picturePlace)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    if (c.picture && !c.picture->empty()) {
      HWND p = Item(kInstallPicture);
      EXPECT_TRUE(Near(PixelOf(p, 50, 76), RGB(255, 0, 0)));
      EXPECT_TRUE(Near(PixelOf(p, 228, 76), RGB(GetRValue(face) / 2, GetGValue(face) / 2, (255 + GetBValue(face)) / 2)))
          << std::hex << PixelOf(p, 228, 76);
      EXPECT_TRUE(Near(PixelOf(p, 400, 76), face)) << std::hex << PixelOf(p, 400, 76);
    }
    if (c.shot) Shot(c.shot);
    Stop();
  }
  RemoveTree(TempFolder() + L"yy-wizard-install-page");
}

// List mode 1: "显示细节(&D)" hides itself and the picture and shows the list with every line
// logged so far, the last one selected.
TEST_F(Wizard, DetailsButtonShowsTheLinesLoggedSoFar) {
  const std::wstring setup = ConfigCopy(L"yy-wizard-details", 1, std::string());
  ASSERT_FALSE(setup.empty());
  StartWizard(setup, L"test");
  wizard->ui().ShowInstallPage();
  const std::vector<std::wstring> lines = {L"抽取: bin\\鹬鹬-商家版.exe", L"抽取: skinsaler\\layout1.xml",
                                           L"创建快捷方式: C:\\桌面\\鹬鹬-商家版.lnk"};
  for (const std::wstring& line : lines) wizard->ui().Log(U(line));
  Pump();
  ASSERT_TRUE(Shown(kDetailsButton));
  EXPECT_FALSE(Shown(kDetailList));
  EXPECT_EQ(TextOf(Item(kDetailsButton)), L"显示细节(&D)");
  ClickAndPump(kDetailsButton);
  EXPECT_FALSE(Shown(kDetailsButton));
  EXPECT_FALSE(Shown(kInstallPicture));
  ASSERT_TRUE(Shown(kDetailList));
  EXPECT_EQ(ListLines(Item(kDetailList)), lines);
  EXPECT_EQ(SendMessageW(Item(kDetailList), LB_GETCURSEL, 0, 0), 2);
  wizard->ui().Log("创建卸载程序: C:\\x\\uninst.exe");  // later lines keep coming in view
  Pump();
  EXPECT_EQ(SendMessageW(Item(kDetailList), LB_GETCURSEL, 0, 0), 3);
  Shot(L"wizard_5_installing_details");
  Stop();
  RemoveTree(TempFolder() + L"yy-wizard-details");
}

// Real installs (direct mode): the per-file lines reach the log in list mode 1, not in mode 2.
TEST_F(Wizard, PerFileLinesExceptInListMode2) {
  const std::wstring path = L"C:\\列表 模式";
  const struct {
    const wchar_t* package;
    bool perFile;
  } cases[] = {{L"pkg-plain.exe", true}, {L"pkg-list2.exe", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(U(c.package));
    RemoveInstall(path);
    StartWizard(DataDir() + L"\\" + c.package, L"-jp -path=\"" + path + L"\"");
    ASSERT_EQ(wizard->page(), kFinishPage);
    ASSERT_TRUE(FileExists(path + L"\\bin\\鹬鹬-商家版.exe"));
    bool perFile = false, uninstaller = false;
    for (const std::wstring& line : ListLines(Item(kDetailList))) {
      perFile = perFile || line.rfind(L"抽取: ", 0) == 0;
      uninstaller = uninstaller || line.rfind(L"创建卸载程序: ", 0) == 0;
    }
    EXPECT_EQ(perFile, c.perFile);
    EXPECT_TRUE(uninstaller);  // the other lines still come
    Stop();
    RemoveInstall(path);
  }
}

// "浏览目录..." opens the system's folder browser with the prompt and nothing preselected;
// cancelling changes nothing; a chosen folder goes into the path box with the suffix, and the
// free space is read again.
BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
  reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(TextOf(child));
  return TRUE;
}

TEST_F(Wizard, BrowseDialog) {
  StartWizard(DataDir() + L"\\testmode\\setup.exe", L"test");
  WalkToFolderPage();
  const std::wstring before = TextOf(Item(kPathBox));
  SetWindowTextW(Item(kFreeSpace), L"可用空间: ?");

  std::vector<std::wstring> texts;
  bool rootSelected = false;
  {
    BoxAnswerer cancel(DialogOwnedBy(wizard->hwnd()), [&](HWND dialog) {
      Sleep(300);
      EnumChildWindows(dialog, &CollectText, reinterpret_cast<LPARAM>(&texts));
      // Nothing preselected: the browser stays at the top of its tree.
      HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
      rootSelected = tree && TreeView_GetSelection(tree) == TreeView_GetRoot(tree);
      yy::testkit::SaveScreenshot(dialog, L"wizard_browse_dialog");
      Click(GetDlgItem(dialog, IDCANCEL));
    });
    ClickAndPump(kBrowseButton);
    Pump(500);
    ASSERT_TRUE(cancel.found);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"请选择安装目录"), texts.end());
  EXPECT_TRUE(rootSelected);
  EXPECT_EQ(TextOf(Item(kPathBox)), before);
  EXPECT_EQ(TextOf(Item(kFreeSpace)), L"可用空间: ?");

  // A folder, then a drive root (one backslash before the suffix, not two).
  const std::wstring folder = L"C:\\浏览 目录\\下一层";
  ASSERT_TRUE(CreateFolderLevels(folder));
  const struct {
    std::wstring chosen, box;
  } choices[] = {{L"C:\\", L"C:\\鹬鹬-商家版"}, {folder, folder + L"\\鹬鹬-商家版"}};
  for (const auto& c : choices) {
    BoxAnswerer choose(DialogOwnedBy(wizard->hwnd()), [&](HWND dialog) {
      // The browser's own selection message, repeated until its tree has filled and follows.
      HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
      for (int i = 0; i < 20; ++i) {
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(c.chosen.c_str()));
        Sleep(150);
        if (tree && TreeView_GetSelection(tree) != TreeView_GetRoot(tree)) break;
      }
      Sleep(200);
      Click(GetDlgItem(dialog, IDOK));
    });
    ClickAndPump(kBrowseButton);
    Pump(500);
    ASSERT_TRUE(choose.found);
    EXPECT_EQ(TextOf(Item(kPathBox)), c.box);
  }
  // The free space of drive C: again (others write to the disk meanwhile: the figure may move).
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", &free, nullptr, nullptr));
  const std::wstring expected = W(SizeText(free.QuadPart / 1024 * 1024)), shown = TextOf(Item(kFreeSpace));
  ASSERT_EQ(shown.rfind(L"可用空间: ", 0), 0u) << U(shown);
  const std::wstring figure = shown.substr(6);
  EXPECT_EQ(figure.substr(figure.size() - 2), expected.substr(expected.size() - 2)) << U(shown);
  EXPECT_NEAR(std::wcstod(figure.c_str(), nullptr), std::wcstod(expected.c_str(), nullptr),
              std::wcstod(expected.c_str(), nullptr) / 100) << U(shown);
  Shot(L"wizard_4_folder_browsed");
  RemoveTree(L"C:\\浏览 目录");
}

}  // namespace
}  // namespace installer
