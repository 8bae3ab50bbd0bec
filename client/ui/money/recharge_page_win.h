// Page 6, the recharge: the platform's receiving accounts (fetched once per session and kept),
// the merchant's transfer-out names (init.ini OUTNAME1-5), and the recharge report confirmed in
// its own window.
#pragma once

#include <vector>

#include "client/ui/frame/page_controller_win.h"

namespace yy::client {

class CRechargePage : public PageController {
 public:
  using PageController::PageController;

  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnConnectionLost() override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnItemSelect(const std::wstring& name, DuiLib::CControlUI& sender, int item) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  static constexpr unsigned kAccounts = 12;      // ChongzhiRcv
  static constexpr unsigned kReportResult = 18;  // ChongzhiWithMoneyRcv

  // Shows page 6 and asks for the platform accounts while none are known.
  void Open();

 private:
  void ShowAccounts(const protocol::ChongzhiRcv& reply);
  void ShowAccount(int index);
  void AddTransferOutName();
  void SubmitRecharge();
  void ShowReportResult(uint8_t result);
  void Copy(const std::wstring& text);
  // 充值 waits for the report's answer; after an answer lost with the connection, for the records.
  enum class Wait { kNone, kAnswer, kRecords };
  void SetWait(Wait wait);
  std::vector<std::string> StoredNames();
  std::vector<std::string> ShownNames();

  std::vector<protocol::PlatformAccount> accounts_;
  Wait wait_ = Wait::kNone;
  bool waitBeforeLoss_ = false;  // the wait began before the connection died
};

}  // namespace yy::client
