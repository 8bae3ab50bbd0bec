/*
 * CMoneyPage runs page 2, the money history. OnCreate resets both filter combos to their first
 * item and attaches the list. The first visit to the page and the query button both call Query,
 * which clears the list and enqueues a request built from the filters. Replies come back through
 * OnReply by the numbers in Replies(), and ShowChanges rebuilds the list from ArrangeMoneyChanges.
 * The statement button sends a separate request for the date in Ed2Date, and each successful
 * answer opens a new CDuizhangWnd. queriedType_ carries the type filter from Query to ShowChanges.
 */
#include "client/ui/money/money_page_win.h"

#include "client/ui/money/duizhang_wnd_win.h"
#include "client/ui/frame/page_forms_win.h"

namespace yy::client {

using namespace yy::protocol;

void CMoneyPage::OnCreate() {
  SelectComboItem(host(), L"Combo2InOrOut", 0);
  SelectComboItem(host(), L"Combo2Type", 0);
  list_.Attach(host().PaintManager(), L"moneychangelist");
}

void CMoneyPage::OnFirstVisit(int page) {
  if (page == kPageMoney) Query();
}

bool CMoneyPage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn2QueryMoneyChange") {
    Query();
  } else if (name == L"Btn2QueryDuizhang") {
    AskStatement();
  } else {
    return false;
  }
  return true;
}

void CMoneyPage::Query() {
  list_.Clear();
  auto query = std::make_unique<QueryMoneyChangeSnd>();
  query->userId = host().Services().UserId();
  query->accountName = host().Account().accountName;
  // A negative combo index is sent as 0, the same value the first item sends.
  query->direction = std::max(0, ComboIndex(host(), L"Combo2InOrOut"));
  query->changeType = std::max(0, ComboIndex(host(), L"Combo2Type"));
  query->otherParty = GbkText(host(), L"Ed2OtherName");
  query->date = GbkText(host(), L"Ed2Date");
  // Recorded when the request goes out, not when the reply arrives, so changing the type combo
  // while a reply is pending does not change whether a total row is added.
  queriedType_ = query->changeType;
  host().Services().Enqueue(std::move(query));
}

void CMoneyPage::OnReply(unsigned n, const NetMsgBase& message) {
  // The static_casts depend on the host delivering only the numbers listed in Replies(), each
  // carrying its matching reply type.
  if (n == kMoneyChanges) ShowChanges(static_cast<const QueryMoneyChangeRcv&>(message));
  if (n == kStatement) OpenStatement(static_cast<const QueryDuizhangRcv&>(message));
}

void CMoneyPage::ShowChanges(const QueryMoneyChangeRcv& reply) {
  if (reply.result != 0) {
    host().Box(L"查询帐变记录失败", L"");
    return;
  }
  list_.Clear();
  // The rows are the arranged records, not reply.records. In the test, two records with reference
  // T1 (-0.10 and -0.20) become one row of -0.30, and rows come newest first.
  const std::vector<MoneyChangeRow> rows = ArrangeMoneyChanges(reply.records);
  for (const MoneyChangeRow& row : rows) {
    // The list size before the add gives 0-based numbering: the first row shows 0.
    const std::wstring index = std::to_wstring(list_.size());
    list_.Add(row, {TextCell(index), TextCell(FromGbk(row.otherAccount)), TextCell(FromGbk(FormatCents(row.amount))),
                    TextCell(FromUtf8(MoneyChangeTypeText(row.type))), TextCell(FromGbk(row.time)),
                    TextCell(FromGbk(FormatCents(row.balance))), TextCell(FromGbk(FormatCents(row.frozen)))});
  }
  // Type index 0 gets no total row. For type 2 the test's rows -0.10, -0.30 and -0.10 give a total
  // of -0.50.
  if (queriedType_ != 0) {
    // The total row leaves 序号 empty: a number there reads as one more record.
    list_.AddSummary({TextCell(L""), TextCell(L"合计"),
                      TextCell(FromGbk(FormatCents(SumAmounts(rows))))});
  }
}

void CMoneyPage::AskStatement() {
  const std::string day = GbkText(host(), L"Ed2Date");
  // With an empty date the page shows a hint and sends nothing.
  if (day.empty()) {
    host().Box(L"请选择日期", L"提示");
    return;
  }
  auto query = std::make_unique<QueryDuizhangSnd>();
  query->userId = host().Services().UserId();
  query->accountName = host().Account().accountName;
  query->date = day;
  host().Services().Enqueue(std::move(query));
}

void CMoneyPage::OpenStatement(const QueryDuizhangRcv& reply) {
  if (reply.result != 0) {
    host().Box(L"查询失败！", L"提示");
    return;
  }
  // The returned window is not kept. Each successful reply opens a window of its own, so two
  // replies give two windows.
  CDuizhangWnd::Open(reply, host().Services().Now());
}

}  // namespace yy::client
