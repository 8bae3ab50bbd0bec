/*
 * Pages 8 and 9 list recharge and withdrawal records. OnCreate resets both status combos and
 * attaches each list. Each query button sends a request built from that page's date and status.
 * OnReply routes each answer by number to ShowRecharges or ShowWithdrawals, which rebuild the
 * list, append a total row and only then switch to the page. Btn8Back goes straight to the
 * recharge page. Btn9Back goes through CWithdrawPage::Show.
 */
#include "client/ui/money/money_records_win.h"

#include "client/ui/money/money_rules.h"
#include "client/ui/frame/page_forms_win.h"
#include "client/ui/money/withdraw_page_win.h"

namespace yy::client {

using namespace yy::protocol;

void CMoneyRecordsPages::OnCreate() {
  SelectComboItem(host(), L"Combo8Status", 0);
  SelectComboItem(host(), L"Combo9Status", 0);
  recharges_.Attach(host().PaintManager(), L"list8chongzhi");
  withdrawals_.Attach(host().PaintManager(), L"list9tixian");
}

bool CMoneyRecordsPages::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn8Query") {
    QueryRecharges();
  } else if (name == L"Btn9Query") {
    QueryWithdrawals();
  } else if (name == L"Btn8Back") {
    host().SelectPage(kPageRecharge);
  } else if (name == L"Btn9Back") {
    // Show is used rather than SelectPage so the withdraw page reads its hint again. If that
    // controller is absent, nothing happens.
    if (auto* withdraw = host().Controller<CWithdrawPage>()) withdraw->Show();
  } else {
    return false;
  }
  return true;
}

void CMoneyRecordsPages::QueryRecharges() {
  auto query = std::make_unique<QueryChongzhiRcdSnd>();
  query->userId = host().Services().UserId();
  query->accountName = host().Account().accountName;
  query->date = GbkText(host(), L"Ed8Date");
  // A negative combo index is sent as 0.
  query->statusIndex = std::max(0, ComboIndex(host(), L"Combo8Status"));
  host().Services().Enqueue(std::move(query));
}

void CMoneyRecordsPages::QueryWithdrawals() {
  auto query = std::make_unique<QueryTixianRcdSnd>();
  query->userId = host().Services().UserId();
  query->accountName = host().Account().accountName;
  query->date = GbkText(host(), L"Ed9Date");
  query->statusIndex = std::max(0, ComboIndex(host(), L"Combo9Status"));
  host().Services().Enqueue(std::move(query));
}

void CMoneyRecordsPages::OnReply(unsigned n, const NetMsgBase& message) {
  if (n == kRecharges) ShowRecharges(static_cast<const QueryChongzhiRcdRcv&>(message));
  if (n == kWithdrawals) ShowWithdrawals(static_cast<const QueryTixianRcdRcv&>(message));
}

void CMoneyRecordsPages::ShowRecharges(const QueryChongzhiRcdRcv& reply) {
  // On failure the previous rows stay and the current page does not change.
  if (reply.result != 0) {
    host().Box(L"查询充值记录失败", L"");
    return;
  }
  recharges_.Clear();
  for (const RechargeRecord& r : reply.records) {
    recharges_.Add(r, {TextCell(std::to_wstring(recharges_.size())), TextCell(FromGbk(r.bankName)),
                       TextCell(FromGbk(r.accountNo)), TextCell(FromGbk(r.holderName)),
                       TextCell(FromGbk(FormatYuan(r.amount))), TextCell(FromUtf8(RechargeStatusText(r.status))),
                       TextCell(FromGbk(r.time)), TextCell(FromGbk(r.transferOutName))});
  }
  // The total row leaves 序号 empty: a number there reads as one more record.
  recharges_.AddSummary({TextCell(L""), TextCell(L""), TextCell(L""),
                         TextCell(L"合计"), TextCell(FromGbk(FormatCents(SumRecordAmounts(reply.records))))});
  // The switch happens only after a successful reply, so a record query alone does not leave the
  // current page.
  host().SelectPage(kPageRechargeRecords);
}

void CMoneyRecordsPages::ShowWithdrawals(const QueryTixianRcdRcv& reply) {
  if (reply.result != 0) {
    host().Box(L"查询提现记录失败", L"");
    return;
  }
  withdrawals_.Clear();
  for (const WithdrawalRecord& r : reply.records) {
    withdrawals_.Add(r, {TextCell(std::to_wstring(withdrawals_.size())), TextCell(FromGbk(r.time)),
                         TextCell(FromGbk(FormatYuan(r.amount))), TextCell(FromUtf8(WithdrawStatusText(r.status))),
                         TextCell(FromGbk(r.remark))});
  }
  // The total row is added even when there are no records, and shows 0.00.
  withdrawals_.AddSummary({TextCell(L""), TextCell(L"合计"),
                           TextCell(FromGbk(FormatCents(SumRecordAmounts(reply.records))))});
  host().SelectPage(kPageWithdrawRecords);
}

}  // namespace yy::client
