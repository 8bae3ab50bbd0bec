// AddIntroducerWnd: the merchant names, once, the member who introduced them (by mobile number).
#pragma once

#include <functional>
#include <string>

#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class AddIntroducerWnd : public CSkinnedWnd {
 public:
  // `accountName` and `ownPhone` are GBK, as the account state holds them.
  AddIntroducerWnd(ClientServices& services, std::string accountName, std::string ownPhone)
      : services_(services), accountName_(std::move(accountName)), ownPhone_(std::move(ownPhone)) {}

  // Titled "添加介绍人", 400 x 300, owned by `owner`, centred.
  HWND CreateIntroducer(HWND owner);
  // Runs the window modally over `owner` (not while one is open already). True when a request
  // was sent.
  static bool Ask(HWND owner, ClientServices& services, const std::string& accountName, const std::string& ownPhone);
  // Tests drive the window from here: called when it is built, before its modal loop runs.
  static std::function<void(AddIntroducerWnd&)> whenOpened;

  bool sent() const { return sent_; }
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIAddIntroducer"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Submit();

  ClientServices& services_;
  std::string accountName_;
  std::string ownPhone_;
  bool sent_ = false;
};

}  // namespace yy::client
