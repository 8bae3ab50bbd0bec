// Helpers of the wizard tests: real input through the system's queue on the virtual display,
// the packages' folder, dialog boxes answered from a helper thread.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "installer/win_util_win.h"
#include "installer/wizard_win.h"
#include "testkit/screenshot_win.h"

namespace installer::wizard_test {

inline std::wstring DataDir() {
  std::wstring d = L"Z:" + W(INSTALLER_E2E_DATA);
  for (wchar_t& c : d)
    if (c == L'/') c = L'\\';
  return d;
}

inline void ClickAt(int x, int y) {
  SetCursorPos(x, y);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}
inline void Click(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
inline void Key(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}
inline void Type(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = c;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
  }
}

// A top-level dialog box of this process whose caption is `caption`, waited for up to 10 s.
inline HWND WaitForDialog(const std::wstring& caption) {
  for (int i = 0; i < 200; ++i) {
    HWND box = FindWindowW(L"#32770", caption.c_str());
    if (box && IsWindowVisible(box)) return box;
    Sleep(50);
  }
  return nullptr;
}
inline std::wstring TextOf(HWND w) {
  wchar_t buf[1024] = {};
  GetWindowTextW(w, buf, 1024);
  return buf;
}

// Answers the next modal box on a helper thread while the wizard's thread sits in it.
class BoxAnswerer {
 public:
  BoxAnswerer(std::wstring caption, std::function<void(HWND)> answer)
      : thread_([this, caption, answer] {
          HWND box = WaitForDialog(caption);
          found = box != nullptr;
          if (!box) return;
          SetForegroundWindow(box);
          Sleep(200);
          answer(box);
        }) {}
  ~BoxAnswerer() { thread_.join(); }
  std::atomic<bool> found{false};

 private:
  std::thread thread_;
};

// A wizard over an engine started on a package, shown and in front.
class WizardFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void StartWizard(const std::wstring& package, const std::wstring& args) {
    wizard = WizardWindow::Create();
    engine = std::make_unique<SetupEngine>(wizard->ui(), EngineResources{GetModuleHandleW(nullptr)});
    ASSERT_EQ(engine->StartUp(package, args), SetupEngine::StartResult::kInstaller);
    ASSERT_TRUE(wizard->Show(*engine));
    SetForegroundWindow(wizard->hwnd());
    Pump();
  }
  void TearDown() override {
    engine.reset();
    wizard.reset();
  }
  HWND Item(int id) const { return GetDlgItem(wizard->hwnd(), id); }
  static void Pump(DWORD ms = 300) { yy::testkit::PumpMessages(ms); }
  void ClickAndPump(int id) {
    Click(Item(id));
    Pump();
  }

  std::unique_ptr<WizardWindow> wizard;
  std::unique_ptr<SetupEngine> engine;
};

}  // namespace installer::wizard_test
