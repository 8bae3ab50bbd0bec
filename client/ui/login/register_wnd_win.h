// CRegisterWnd: collects phone, password (twice) and QQ, connects and queues RegisterSnd. The
// main window handles the reply.
#pragma once

#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class CRegisterWnd : public CSkinnedWnd {
 public:
  explicit CRegisterWnd(ClientServices& services) : services_(services) {}

  // Owned by `owner` (the login window), title "注册会员", placed 300 px right of and 100 px
  // below the owner's client origin. ShowModal runs it.
  HWND CreateRegister(HWND owner);

  // True when a registration request was queued (cleared by BtnClose).
  bool registrationSent() const { return registrationSent_; }

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIRegister"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Submit();

  ClientServices& services_;
  bool registrationSent_ = false;
};

}  // namespace yy::client
