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

#include "installer/tests/e2e_util_win.h"
#include "installer/win_util_win.h"
#include "installer/wizard_win.h"
#include "testkit/screenshot_win.h"

namespace installer::wizard_test {

using e2e::DataDir;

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

// Waits up to 10 s for find to give a visible window.
inline HWND WaitFor(const std::function<HWND()>& find) {
  for (int i = 0; i < 200; ++i) {
    HWND w = find();
    if (w && IsWindowVisible(w)) return w;
    Sleep(50);
  }
  return nullptr;
}
struct OwnedDialogSearch {
  HWND owner, found;
};
inline BOOL CALLBACK FindDialogOwnedBy(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<OwnedDialogSearch*>(lp);
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (std::wstring(cls) == L"#32770" && GetWindow(w, GW_OWNER) == s->owner && IsWindowVisible(w)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}
// The visible dialog box owned by `owner` (the system's folder browser, for one).
inline std::function<HWND()> DialogOwnedBy(HWND owner) {
  return [owner] {
    OwnedDialogSearch search{owner, nullptr};
    EnumWindows(&FindDialogOwnedBy, reinterpret_cast<LPARAM>(&search));
    return search.found;
  };
}
inline std::wstring TextOf(HWND w) {
  wchar_t buf[1024] = {};
  GetWindowTextW(w, buf, 1024);
  return buf;
}

// Answers the next modal box (by its caption, or as find finds it) on a helper thread while the
// wizard's thread sits in it.
class BoxAnswerer {
 public:
  BoxAnswerer(std::wstring caption, std::function<void(HWND)> answer)
      : BoxAnswerer([caption] { return FindWindowW(L"#32770", caption.c_str()); }, std::move(answer)) {}
  BoxAnswerer(std::function<HWND()> find, std::function<void(HWND)> answer)
      : thread_([this, find, answer] {
          HWND box = WaitFor(find);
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
