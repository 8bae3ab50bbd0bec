/*
 * Creates, places and tracks the system message popups. Show destroys the oldest popups until
 * fewer than the limit remain, creates a 300x200 skinned tool window and records it. It then
 * places the window topmost at the work area's bottom-right corner without activating it. A
 * window's OnFinalMessage removes it from its owner's list through Gone before deleting it; the
 * owner's destructor destroys whatever is still listed.
 */
#include "client/ui/frame/sysmsg_wnd_win.h"

#include <algorithm>

namespace yy::client {

using namespace DuiLib;

namespace {
// The toolkit's dialog styles; the skin clears the caption bits.
constexpr DWORD kDialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;
constexpr int kWidth = 300;
constexpr int kHeight = 200;
}  // namespace

LRESULT CSysMsgWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    // The text is set only when the layout was built; WM_CREATE returns 0 either way, so the
    // window is created even without its controls.
    if (BuildSkin(L"sysmsg.xml")) SetText(L"ReMsg", text_);
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CSysMsgWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == L"BtnClose") Close(IDOK);
}

void CSysMsgWnd::OnFinalMessage(HWND) {
  popups_.Gone(this);
  delete this;
}

// Each Destroy removes the front entry, so the loop ends.
SysMsgPopups::~SysMsgPopups() {
  while (!open_.empty()) Destroy(open_.front());
}

// When DestroyWindow fails, Gone is called directly so the window still leaves the list.
void SysMsgPopups::Destroy(CSysMsgWnd* window) {
  // Destroying calls Gone(), which takes it off the list; a window already gone only leaves it.
  if (!DestroyWindow(window->GetHWND())) Gone(window);
}

void SysMsgPopups::Show(const std::wstring& text) {
  while (limit_ > 0 && open_.size() >= limit_) Destroy(open_.front());
  auto* popup = new CSysMsgWnd(*this, text);
  // On failure the popup is freed here and never listed.
  if (!popup->Create(nullptr, L"", kDialogStyle, kDialogExStyle, 0, 0, kWidth, kHeight)) {
    delete popup;
    return;
  }
  open_.push_back(popup);
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(popup->GetHWND(), HWND_TOPMOST, work.right - kWidth, work.bottom - kHeight, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void SysMsgPopups::Gone(CSysMsgWnd* window) {
  open_.erase(std::remove(open_.begin(), open_.end(), window), open_.end());
}

}  // namespace yy::client
