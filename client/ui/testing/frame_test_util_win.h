// Test support: a main window made with fake services, and server messages delivered to it as
// the dispatcher posts them.
#pragma once

#include <memory>

#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/testing/ui_test_util_win.h"

namespace yy::client::testing {

// The window is created hidden and destroyed with the object (unless the test destroyed it).
class TestFrame {
 public:
  explicit TestFrame(FakeServices& fake) {
    UseClientSkin();
    frame = new CFrameWindowWnd(fake);  // deletes itself with its window
    hwnd = frame->CreateHidden();
  }
  ~TestFrame() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    TakeQuitMessage();
  }
  TestFrame(const TestFrame&) = delete;
  TestFrame& operator=(const TestFrame&) = delete;

  // WM_USER + n with the object, handled before this returns.
  template <class T>
  void Deliver(unsigned n, std::unique_ptr<T> message) {
    SendMessageW(hwnd, WM_USER + n, reinterpret_cast<WPARAM>(message.release()), 0);
  }

  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
};

}  // namespace yy::client::testing
