// Page 7, the withdrawal: the once-a-day free withdrawal hint (init.ini TIXIAN, a local record)
// and the withdrawal request.
#pragma once

#include "client/ui/frame/page_controller_win.h"

namespace yy::client {

class CWithdrawPage : public PageController {
 public:
  using PageController::PageController;

  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnConnectionLost() override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  static constexpr unsigned kResult = 13;      // TixianRcv
  static constexpr unsigned kBindResult = 16;  // BindAlipayRcv

  // The hint for today, then page 7.
  void Show();

 private:
  void Open();
  void Request();
  void ShowResult(uint8_t result);
  // 提现 waits for the request's answer; after an answer lost with the connection, for the records.
  enum class Wait { kNone, kAnswer, kRecords };
  void SetWait(Wait wait);
  std::string Today();

  Wait wait_ = Wait::kNone;
  bool waitBeforeLoss_ = false;  // the wait began before the connection died
};

}  // namespace yy::client
