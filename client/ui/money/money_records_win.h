// Pages 8 and 9, the recharge and withdrawal records: status and day filters, the lists with
// their "合计" rows.
#pragma once

#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/record_list_win.h"

namespace yy::client {

class CMoneyRecordsPages : public PageController {
 public:
  using PageController::PageController;

  void OnCreate() override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  std::vector<unsigned> Replies() const override { return {kRecharges, kWithdrawals}; }
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  static constexpr unsigned kRecharges = 19;    // QueryChongzhiRcdRcv
  static constexpr unsigned kWithdrawals = 20;  // QueryTixianRcdRcv

  // Ask with the page's current filters; the page shows when the records arrive.
  void QueryRecharges();
  void QueryWithdrawals();

 private:
  void ShowRecharges(const protocol::QueryChongzhiRcdRcv& reply);
  void ShowWithdrawals(const protocol::QueryTixianRcdRcv& reply);

  RecordList<protocol::RechargeRecord> recharges_;
  RecordList<protocol::WithdrawalRecord> withdrawals_;
};

}  // namespace yy::client
