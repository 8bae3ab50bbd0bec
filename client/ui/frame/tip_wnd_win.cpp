/*
 * Shows the copy tip: Show creates an unowned popup tool window, moves it 20 px right of the
 * cursor and shows it without activating it. WM_CREATE builds the skin and starts a one-second
 * timer on the root; the timer's notification closes the window, and OnFinalMessage frees it.
 * CopyWithTip shows the tip only after the clipboard call succeeded.
 */
#include "client/ui/frame/tip_wnd_win.h"

namespace yy::client {

using namespace DuiLib;

namespace {
constexpr UINT kCloseTimer = 1;
constexpr int kCursorGap = 20;
}  // namespace

CTipWnd* CTipWnd::Show() {
  auto* tip = new CTipWnd();
  if (!tip->Create(nullptr, kTipTitle, WS_POPUP, WS_EX_TOOLWINDOW)) {
    delete tip;
    return nullptr;
  }
  POINT cursor = {};
  GetCursorPos(&cursor);
  SetWindowPos(tip->GetHWND(), HWND_TOP, cursor.x + kCursorGap, cursor.y, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return tip;
}

LRESULT CTipWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    // The timer starts only when the skin was built.
    if (BuildSkin(L"tip.xml")) m_pm.SetTimer(m_pm.GetRoot(), kCloseTimer, 1000);
    return 0;
  }
  if (uMsg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;  // a click on the tip leaves the focus where it is
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CTipWnd::Notify(TNotifyUI& msg) {
  // Only this window's own close timer closes it.
  if (msg.sType == L"timer" && msg.wParam == kCloseTimer) Close(IDOK);
}

bool CopyWithTip(ClientServices& services, const std::wstring& text) {
  if (!services.CopyToClipboard(text)) return false;
  CTipWnd::Show();
  return true;
}

}  // namespace yy::client
