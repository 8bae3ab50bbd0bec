// CLoginWnd: checks the user name and password, connects the main channel, queues LoginSnd and
// closes. The main window handles the reply.
#pragma once

#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

inline constexpr wchar_t kLoginTitle[] = L"\u5546\u5bb6-\u767b\u9646";  // 商家-登陆

class CLoginWnd : public CSkinnedWnd, public DuiLib::IMessageFilterUI {
 public:
  explicit CLoginWnd(ClientServices& services) : services_(services) {}

  // Creates the window (no owner, title "商家-登陆") and centres it; ShowModal runs it.
  HWND CreateLogin();

  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // The login action: runs on BtnLogin and on Enter.
  void Login();

  // True when the window closed after queueing a login or a registration request: the session
  // goes on with the reply. Closed any other way, the program ends.
  bool requestSent() const { return requestSent_; }

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UILogin"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCreate();
  void OnClick(const std::wstring& name);

  ClientServices& services_;
  bool requestSent_ = false;
};

}  // namespace yy::client
