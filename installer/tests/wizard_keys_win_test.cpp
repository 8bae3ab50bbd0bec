// The wizard driven by the keyboard alone and closed by its close box, through its own message
// loop (Run) as setup.exe runs it: the user acts from a helper thread with real key presses.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "installer/tests/wizard_test_util_win.h"
#include "installer/uninstall_win.h"
#include "installer/wizard_rules.h"

namespace installer {
namespace {

using namespace wizard_test;

void AltKey(WORD vk) {
  INPUT in[4] = {};
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[3].ki.wVk = VK_MENU;
  in[1].ki.wVk = in[2].ki.wVk = vk;
  in[2].ki.dwFlags = in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof(INPUT));
}

// The control with the keyboard focus in the foreground thread.
HWND Focus() {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  return GetGUIThreadInfo(0, &gi) ? gi.hwndFocus : nullptr;
}

// A window's title without sending it a message (its thread may be busy).
std::wstring Caption(HWND w) {
  wchar_t buf[256] = {};
  InternalGetWindowText(w, buf, 256);
  return buf;
}

class WizardKeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override {
    engine.reset();
    wizard.reset();
  }
  // Runs the wizard's own loop on this thread while `user` acts on a helper thread; returns the
  // wizard's exit code (-1: the user left it running).
  int RunAsUser(const std::wstring& package, const std::wstring& args, const std::function<void()>& user) {
    wizard = WizardWindow::Create();
    engine = std::make_unique<SetupEngine>(wizard->ui(), EngineResources{GetModuleHandleW(nullptr)});
    if (engine->StartUp(package, args) != SetupEngine::StartResult::kInstaller) return -2;
    const DWORD me = GetCurrentThreadId();
    bool left = false;
    std::atomic<bool> returned{false};
    std::thread helper([&] {
      if (HWND w = WaitFor([&] { return wizard->hwnd(); })) {
        SetForegroundWindow(w);
        Sleep(300);
        user();
      }
      Sleep(300);
      left = !wizard->ended();
      // A wizard left running (or caught in a menu or a box) is stopped, not waited for.
      for (int i = 0; left && !returned && i < 20; ++i) {
        Key(VK_ESCAPE);
        PostThreadMessageW(me, WM_QUIT, 0, 0);
        Sleep(500);
      }
    });
    const int code = wizard->Run(*engine);
    returned = true;
    helper.join();
    return left ? -1 : code;
  }
  // Waits up to 3 s for the wizard to show `page`.
  bool WaitForPage(int page) const {
    for (int i = 0; i < 60 && wizard->page() != page; ++i) Sleep(50);
    Sleep(100);
    return wizard->page() == page;
  }
  HWND Item(int id) const { return GetDlgItem(wizard->hwnd(), id); }

  std::unique_ptr<WizardWindow> wizard;
  std::unique_ptr<SetupEngine> engine;
};

// Enter presses the default button, Tab reaches the licence check box, Space ticks it, Alt+I
// accepts, Esc asks the cancel question, and the focus is never lost on the way.
TEST_F(WizardKeys, KeyboardAlone) {
  std::vector<std::string> failures;
  const auto check = [&](bool ok, const char* what) {
    if (!ok) failures.push_back(what);
  };
  const auto focusOnPage = [&] {
    HWND f = Focus();
    return f && f != wizard->hwnd() && GetAncestor(f, GA_ROOT) == wizard->hwnd() && IsWindowVisible(f) &&
           IsWindowEnabled(f);
  };
  bool asked = false;
  const int code = RunAsUser(DataDir() + L"\\testmode\\setup.exe", L"test", [&] {
    check(focusOnPage(), "focus on the welcome page");
    Key(VK_RETURN);
    check(WaitForPage(kLicencePage), "Enter on the welcome page goes on");
    check(focusOnPage(), "focus on the licence page (next is disabled there)");
    for (int i = 0; i < 8 && Focus() != Item(kAgreeBox); ++i) {
      Key(VK_TAB);
      Sleep(150);
    }
    check(Focus() == Item(kAgreeBox), "Tab reaches the agreement box");
    Key(VK_SPACE);
    Sleep(300);
    check(SendMessageW(Item(kAgreeBox), BM_GETCHECK, 0, 0) == BST_CHECKED, "Space ticks it");
    Key(VK_RETURN);
    Sleep(300);
    check(wizard->page() == kLicencePage, "Enter does not accept the licence");
    AltKey('I');
    check(WaitForPage(kComponentsPage), "Alt+I accepts");
    check(focusOnPage(), "focus on the components page");
    Key(VK_RETURN);
    check(WaitForPage(kFolderPage), "Enter on the components page goes on");
    {
      BoxAnswerer answer(Caption(wizard->hwnd()), [](HWND box) { Click(GetDlgItem(box, IDNO)); });
      Key(VK_ESCAPE);
      Sleep(1500);
      asked = answer.found;
    }
    check(wizard->page() == kFolderPage && !wizard->ended(), "no keeps the page");
    check(focusOnPage(), "focus back after the question");
    Key(VK_RETURN);  // 安装(&I): test mode installs nothing
    check(WaitForPage(kFinishPage), "Enter installs");
    Key(VK_RETURN);  // 完成(&F)
  });
  EXPECT_TRUE(asked) << "Esc asks the cancel question";
  EXPECT_EQ(code, 0);
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

// After the install the close box ends the wizard without asking whether to stop an install
// that is complete, and the exit code says it succeeded.
TEST_F(WizardKeys, CloseBoxOnTheFinishPageEndsWithoutTheQuestion) {
  bool finish = false, asked = false;
  const int code = RunAsUser(DataDir() + L"\\testmode\\setup.exe", L"test", [&] {
    Key(VK_RETURN);
    WaitForPage(kLicencePage);
    Click(Item(kAgreeBox));
    Sleep(200);
    for (int page : {kComponentsPage, kFolderPage, kFinishPage}) {
      Click(Item(kNextButton));
      finish = WaitForPage(page);
    }
    BoxAnswerer answer(Caption(wizard->hwnd()), [](HWND box) { Click(GetDlgItem(box, IDNO)); });
    AltKey(VK_F4);
    Sleep(1500);
    asked = answer.found;
  });
  EXPECT_TRUE(finish);
  EXPECT_FALSE(asked);
  EXPECT_EQ(code, 0);
}

// While the files are written the close box is greyed like the cancel button (it does nothing
// then), and it is available again on the finish page.
TEST_F(WizardKeys, CloseBoxGreyedWhileInstalling) {
  const std::wstring path = L"C:\\关闭 按钮";
  RemoveTree(path);
  std::atomic<bool> stop{false};
  std::atomic<int> installingSeen{0}, greyedSeen{0};
  wizard = WizardWindow::Create();
  engine = std::make_unique<SetupEngine>(wizard->ui(), EngineResources{GetModuleHandleW(nullptr)});
  ASSERT_EQ(engine->StartUp(DataDir() + L"\\pkg-plain.exe", L"-jp -path=\"" + path + L"\""),
            SetupEngine::StartResult::kInstaller);
  std::thread watch([&] {
    while (!stop) {
      HWND w = wizard->hwnd();
      if (w && wizard->page() == kInstallingPage) {
        ++installingSeen;
        if ((GetMenuState(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) && ++greyedSeen % 25 == 1)
          yy::testkit::SaveScreenshot(w, L"wizard_5_installing_close_greyed");  // the last one taken stays
      }
      Sleep(2);
    }
  });
  const bool shown = wizard->Show(*engine);  // direct mode: installs at once
  stop = true;
  watch.join();
  ASSERT_TRUE(shown);
  EXPECT_EQ(wizard->page(), kFinishPage);
  EXPECT_GT(installingSeen.load(), 0);
  EXPECT_GT(greyedSeen.load(), 0);
  EXPECT_FALSE(GetMenuState(GetSystemMenu(wizard->hwnd(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  engine.reset();
  wizard.reset();
  RemoveTree(path);
}

// The uninstall window: Enter presses "卸载", and once it shows "完成" Enter closes the window.
TEST(UninstallKeys, EnterUninstallsThenCloses) {
  const std::wstring path = L"C:\\键盘 卸载", package = DataDir() + L"\\pkg-plain.exe";
  RemoveTree(path);
  const auto installed =
      RunProcess(package, L"\"" + package + L"\" -hp -hideend -path=\"" + path + L"\"", false, true, 180000, nullptr);
  ASSERT_TRUE(installed && *installed == 0);
  ASSERT_TRUE(FileExists(path + L"\\bin\\鹬鹬-商家版.exe"));
  WorkerArguments args;
  args.installFolder = U(path);
  int code = -1;
  bool done = false, left = false;
  {
    UninstallWorker worker(GetModuleHandleW(nullptr), path + L"\\uninst.dat", args);
    ASSERT_TRUE(worker.Start());
    const DWORD me = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::thread user([&] {
      HWND w = WaitFor([&] { return worker.window(); });
      if (w) {
        SetForegroundWindow(w);
        Sleep(300);
        Key(VK_RETURN);
        for (int i = 0; i < 200 && Caption(GetDlgItem(w, kUninstallButton)) != L"完成"; ++i) Sleep(50);
        done = Caption(GetDlgItem(w, kUninstallButton)) == L"完成";
        Sleep(200);
        Key(VK_RETURN);
        Sleep(500);
      }
      for (int i = 0; !returned && i < 20; ++i) {
        left = true;
        PostThreadMessageW(me, WM_QUIT, 0, 0);
        Sleep(500);
      }
    });
    code = worker.Loop();
    returned = true;
    user.join();
  }
  EXPECT_TRUE(done);
  EXPECT_FALSE(left);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(FileExists(path + L"\\bin\\鹬鹬-商家版.exe"));
  RemoveTree(path);
}

}  // namespace
}  // namespace installer
