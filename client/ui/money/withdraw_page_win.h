// Page 7, the withdrawal: the once-a-day free withdrawal hint (init.ini TIXIAN, a local record)
// and the withdrawal request.
#pragma once

#include "client/ui/frame/page_controller_win.h"

namespace yy::client {

class CWithdrawPage : public PageController {
 public:
  using PageController::PageController;

  void OnSessionData(const protocol::InitRcv& reply) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  std::vector<unsigned> Replies() const override { return {kResult, kBindResult}; }
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  static constexpr unsigned kResult = 13;      // TixianRcv
  static constexpr unsigned kBindResult = 16;  // BindAlipayRcv

  // The hint for today, then page 7.
  void Show();

 private:
  void Open();
  void Request();
  void ShowResult(uint8_t result);
  void SetPending(bool pending);
  std::string Today();

  bool pending_ = false;  // a request was sent and its result has not come
};

}  // namespace yy::client
