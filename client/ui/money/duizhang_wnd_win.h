// CDuizhangWnd: one day's statement in a window of its own. Each statement opens a new window
// that lives until the merchant closes it, independent of the main window's pages.
#pragma once

#include <windows.h>

#include "client/protocol/replies.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

inline constexpr wchar_t kDuizhangClass[] = L"UIDuizhang";

class CDuizhangWnd : public CSkinnedWnd {
 public:
  // A top-level window titled "对账单", no owner, centred on the screen and activated; it frees
  // itself when closed. `now` is shown as the time the statement was made. Null on failure.
  static CDuizhangWnd* Open(const protocol::QueryDuizhangRcv& statement, const SYSTEMTIME& now);

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return kDuizhangClass; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND) override { delete this; }

 private:
  CDuizhangWnd(const protocol::QueryDuizhangRcv& statement, const SYSTEMTIME& now) : statement_(statement), now_(now) {}
  void Fill();

  protocol::QueryDuizhangRcv statement_;
  SYSTEMTIME now_;
};

}  // namespace yy::client
