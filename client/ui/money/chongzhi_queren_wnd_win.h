// CChongzhiQuerenWnd: shows the recharge report (receiving account and amount) and sends it
// once the merchant confirms that the transfer was made.
#pragma once

#include <memory>

#include "client/protocol/requests.h"
#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

inline constexpr wchar_t kChongzhiQuerenClass[] = L"UIChongzhiQueren";

class CChongzhiQuerenWnd : public CSkinnedWnd {
 public:
  CChongzhiQuerenWnd(ClientServices& services, const protocol::ChongzhiWithMoneySnd& request)
      : services_(services), request_(request) {}

  // Owned by `owner`, centred on it; ShowModal runs it.
  HWND CreateQueren(HWND owner);
  // True once the report went to the send queue.
  bool sent() const { return sent_; }

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return kChongzhiQuerenClass; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Confirm();

  ClientServices& services_;
  protocol::ChongzhiWithMoneySnd request_;
  bool sent_ = false;
};

}  // namespace yy::client
