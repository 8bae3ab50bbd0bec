// The setup wizard walked as a user would: real mouse clicks and key presses through the
// system's input queue on the virtual display, a screenshot of every page. The engine runs in
// test mode (nothing installed) for the page walk, and on the password package for the
// password box and a real install.
#include <windows.h>
// windows.h first: commctrl.h needs its types.
#include <commctrl.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "installer/tests/wizard_test_util_win.h"
#include "installer/win_util_win.h"
#include "installer/wizard_rules.h"
#include "installer/wizard_win.h"
#include "testkit/screenshot_win.h"

namespace installer {
namespace {

using namespace wizard_test;

class Wizard : public WizardFixture {
 protected:
  void Shot(const wchar_t* name) {
    Pump(200);
    EXPECT_FALSE(yy::testkit::SaveScreenshot(wizard->hwnd(), name).empty()) << name;
  }
};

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
  ClickAndPump(kNextButton);
  ClickAndPump(kAgreeBox);
  ClickAndPump(kNextButton);
  ClickAndPump(kNextButton);
  ASSERT_EQ(wizard->page(), kFolderPage);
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
  wizard->ui().ShowUnpacking(false);
  EXPECT_FALSE(wizard->unpackingBox());
}

}  // namespace
}  // namespace installer
