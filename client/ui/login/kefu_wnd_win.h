// CKefuWnd: the service contacts. Each desk button opens a chat with that desk in the
// instant-messaging client (a "tencent://Message/" link), then the window closes.
#pragma once

#include <string>

#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

// "tencent://Message/?Uin=<uin>&websiteName=<site>&Menu=yes"
std::wstring ServiceContactLink(const std::wstring& uin, const std::wstring& siteName);

class CKefuWnd : public CSkinnedWnd {
 public:
  explicit CKefuWnd(ClientServices& services) : services_(services) {}

  // Titled "联系客服", owned by `owner`, centred; ShowModal runs it.
  HWND CreateKefu(HWND owner);

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIKefu"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  ClientServices& services_;
};

}  // namespace yy::client
