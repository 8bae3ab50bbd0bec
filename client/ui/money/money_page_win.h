// Page 2, the money history: filters, the list of money changes with the platform's share
// folded into its commission row, and the day's statement in its own window.
#pragma once

#include "client/ui/money/money_rules.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/record_list_win.h"

namespace yy::client {

class CMoneyPage : public PageController {
 public:
  using PageController::PageController;

  void OnCreate() override;
  void OnFirstVisit(int page) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  std::vector<unsigned> Replies() const override { return {kMoneyChanges, kStatement}; }
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  static constexpr unsigned kMoneyChanges = 11;  // QueryMoneyChangeRcv
  static constexpr unsigned kStatement = 41;     // QueryDuizhangRcv

  // Empties the list and asks for the money changes the filters describe.
  void Query();

 private:
  void ShowChanges(const protocol::QueryMoneyChangeRcv& reply);
  void AskStatement();
  void OpenStatement(const protocol::QueryDuizhangRcv& reply);

  RecordList<MoneyChangeRow> list_;
  int queriedType_ = 0;  // the type filter of the last query: its rows get a total
};

}  // namespace yy::client
