// The main window logged in with a fake connection, for the money and personal data pages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "client/ui/referrals/add_introducer_wnd_win.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client::testing {

inline std::string G(const wchar_t* wide) { return WideToGbkLossy(wide); }

template <class Services = FakeServices>
class MoneyFixtureT : public ::testing::Test {
 protected:
  void SetUp() override {
    UseClientSkin();
    // A merchant without an introducer is asked for one at session start: not these tests' subject.
    AddIntroducerWnd::whenOpened = [](AddIntroducerWnd& window) {
      DuiLib::CUIAutomation::Click(window.PaintManager(), L"BtnClose");
    };
    frame = new CFrameWindowWnd(fake);
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    AddIntroducerWnd::whenOpened = nullptr;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    TakeQuitMessage();
  }

  // Logs in; `change` adjusts the session data first.
  void LogIn(const std::function<void(protocol::InitRcv&)>& change = {}) {
    StartSession(change);
    fake.sent.clear();
    boxes.boxes.clear();
  }

  // The connection dies and the session starts again; what the pages send and tell is recorded
  // from the loss on.
  void Reconnect(const std::function<void(protocol::InitRcv&)>& change = {}) {
    SendMessageW(hwnd, WM_USER + 24, 0, 0);
    fake.sent.clear();
    boxes.boxes.clear();
    StartSession(change);
  }

  void StartSession(const std::function<void(protocol::InitRcv&)>& change) {
    auto login = std::make_unique<protocol::LoginRcv>();
    login->userId = 10001;
    login->accountName = "13800138000";
    Deliver(1, std::move(login));
    auto init = std::make_unique<protocol::InitRcv>();
    init->accountName = "13800138000";
    init->displayName = G(L"张小店");
    init->balance = 1288.5;
    init->frozen = 12.3;
    init->creditPoints = 100;
    init->phone = "13800138000";
    init->hasReferrer = true;
    init->serverYear = 2016;
    init->serverMonth = 5;
    init->serverDay = 20;
    if (change) change(*init);
    Deliver(15, std::move(init));
  }

  template <class T>
  void Deliver(unsigned n, std::unique_ptr<T> message) {
    SendMessageW(hwnd, WM_USER + n, reinterpret_cast<WPARAM>(message.release()), 0);
  }
  template <class T>
  void DeliverResult(unsigned n, uint8_t result) {
    auto reply = std::make_unique<T>();
    reply->result = result;
    Deliver(n, std::move(reply));
  }

  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  std::wstring Text(const wchar_t* name) { return DuiLib::CUIAutomation::GetText(pm(), name); }
  bool Click(const wchar_t* name) { return DuiLib::CUIAutomation::Click(pm(), name); }
  bool Type(const wchar_t* name, const std::wstring& text) { return DuiLib::CUIAutomation::TypeText(pm(), name, text); }
  bool Select(const wchar_t* name, int item) { return DuiLib::CUIAutomation::SelectItem(pm(), name, item); }
  bool Enabled(const wchar_t* name) { return DuiLib::CUIAutomation::IsEnabled(pm(), name); }
  int Page() { return frame->CurrentPage(); }

  DuiLib::CListUI* List(const wchar_t* name) {
    DuiLib::CControlUI* control = pm().FindControl(name);
    return control ? static_cast<DuiLib::CListUI*>(control->GetInterface(L"List")) : nullptr;
  }
  // The cells of one row of a list.
  std::vector<std::wstring> Row(const wchar_t* list, int row) {
    std::vector<std::wstring> cells;
    DuiLib::CListUI* l = List(list);
    DuiLib::CControlUI* item = l && row < l->GetCount() ? l->GetItemAt(row) : nullptr;
    auto* element = item ? static_cast<DuiLib::CListTextElementUI*>(item->GetInterface(L"ListTextElement")) : nullptr;
    for (int i = 0; element && i < element->GetTextCount(); ++i) cells.push_back(element->GetText(i));
    return cells;
  }
  int Rows(const wchar_t* list) {
    DuiLib::CListUI* l = List(list);
    return l ? l->GetCount() : -1;
  }
  std::vector<std::wstring> ComboItems(const wchar_t* name) {
    std::vector<std::wstring> items;
    DuiLib::CControlUI* control = pm().FindControl(name);
    auto* combo = control ? static_cast<DuiLib::CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
    for (int i = 0; combo && i < combo->GetCount(); ++i) items.push_back(combo->GetItemAt(i)->GetText());
    return items;
  }
  int ComboSel(const wchar_t* name) {
    DuiLib::CControlUI* control = pm().FindControl(name);
    auto* combo = control ? static_cast<DuiLib::CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
    return combo ? combo->GetCurSel() : -2;
  }

  // The last box: its text and caption (caption "(default)" when none was given).
  std::wstring LastBox() {
    if (boxes.boxes.empty()) return L"";
    const RecordedBox& b = boxes.boxes.back();
    return b.text + L"|" + (b.hasCaption ? b.caption : L"(default)");
  }

  void Screenshot(const wchar_t* name) {
    ShowWindow(hwnd, SW_SHOW);
    pm().UpdateLayout();
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DuiLib::CUIAutomation::Pump(150);
    yy::testkit::SaveScreenshot(hwnd, name);
  }

  Services fake;
  BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
};

using MoneyFixture = MoneyFixtureT<>;

// What WhenWindowAppears waits for (one at a time, on the UI thread).
struct AwaitedWindow {
  static std::wstring& wanted() {
    static std::wstring w;
    return w;
  }
  static std::function<void(CSkinnedWnd&)>& pending() {
    static std::function<void(CSkinnedWnd&)> p;
    return p;
  }
  static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
    HWND found = FindWindowW(wanted().c_str(), nullptr);
    if (!found || !pending()) return;
    KillTimer(nullptr, id);
    auto* window = static_cast<CSkinnedWnd*>(reinterpret_cast<DuiLib::CWindowWnd*>(GetWindowLongPtrW(found, GWLP_USERDATA)));
    auto run = std::move(pending());
    pending() = nullptr;
    if (window) run(*window);
  }
};

// Runs `action` on the first toolkit window of class `className` once it shows up (a modal
// window's loop dispatches the thread timer that looks for it).
inline void WhenWindowAppears(const wchar_t* className, std::function<void(CSkinnedWnd&)> action) {
  AwaitedWindow::wanted() = className;
  AwaitedWindow::pending() = std::move(action);
  SetTimer(nullptr, 0, 30, &AwaitedWindow::Look);
}

}  // namespace yy::client::testing
