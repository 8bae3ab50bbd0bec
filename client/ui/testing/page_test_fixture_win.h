// A main window with fake services for the page tests: created hidden on the client's skin,
// message boxes recorded, replies delivered as the dispatcher posts them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/testing/ui_test_util_win.h"

namespace yy::client::testing {

// Hands `message` to the window as the dispatcher would (WM_USER + n, owned by the window).
template <class T>
void Deliver(HWND hwnd, unsigned n, std::unique_ptr<T> message) {
  SendMessageW(hwnd, WM_USER + n, reinterpret_cast<WPARAM>(message.release()), 0);
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseClientSkin();
    frame = new CFrameWindowWnd(fake);
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    TakeQuitMessage();
  }
  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  std::wstring Text(const wchar_t* name) { return DuiLib::CUIAutomation::GetText(pm(), name); }

  FakeServices fake;
  BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;  // deletes itself with its window
  HWND hwnd = nullptr;
};

}  // namespace yy::client::testing
