/*
 * Drives the withdrawal page. Open refuses merchants whose creditPoints are below 1. Show writes
 * the hint built from the TIXIAN config value and today's date. Request checks the amount against
 * the account state through CheckWithdrawal, enqueues the request and disables the button until
 * the answer. An accepted answer stores today under TIXIAN and opens the withdrawal records. The
 * same wait and connection-loss handling as the recharge page replaces a lost answer with a
 * records refresh. A bind result clears the account's bank fields on failure.
 */
#include "client/ui/money/withdraw_page_win.h"

#include "client/ui/money/money_rules.h"
#include "client/ui/money/money_records_win.h"
#include "client/ui/frame/page_forms_win.h"

namespace yy::client {

using namespace yy::protocol;

// The records reply is listed so a kRecords wait can end.
std::vector<unsigned> CWithdrawPage::Replies() const {
  return {kResult, kBindResult, CMoneyRecordsPages::kWithdrawals};
}

// After a reconnect, a request whose answer was lost with the connection was not sent again: the
// records show whether the server took it (the new session's data already show the balance). A
// request sent since the loss is still answered.
void CWithdrawPage::OnSessionData(const InitRcv&) {
  // A wait begun after the reconnect has waitBeforeLoss_ cleared by SetWait and returns early.
  const bool lost = waitBeforeLoss_ && wait_ == Wait::kAnswer;
  const bool recordsLost = waitBeforeLoss_ && wait_ == Wait::kRecords;
  if (!lost && !recordsLost) return;
  auto* records = host().Controller<CMoneyRecordsPages>();
  SetWait(records ? Wait::kRecords : Wait::kNone);
  if (records) {
    host().SelectPage(kPageWithdrawRecords);
    records->QueryWithdrawals();
  }
  if (lost) {
    host().Box(L"网络连接中断过，刚才的提现申请可能已经提交，也可能没有提交。正在刷新提现记录，"
               L"请先在记录中查看，再决定是否重新提现。", L"提示");
  }
}

// With no wait open, the next OnSessionData does nothing.
void CWithdrawPage::OnConnectionLost() { waitBeforeLoss_ = wait_ != Wait::kNone; }

bool CWithdrawPage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn2Tixian") {
    Open();
  } else if (name == L"Btn7Tixian") {
    Request();
  } else if (name == L"Btn7Back") {
    host().SelectPage(kPageMoney);
  } else if (name == L"Btn7TixianRcd") {
    if (auto* records = host().Controller<CMoneyRecordsPages>()) records->QueryWithdrawals();
  } else {
    return false;
  }
  return true;
}

std::string CWithdrawPage::Today() {
  const SYSTEMTIME now = host().Services().Now();
  return WithdrawDate(now.wYear, now.wMonth, now.wDay);
}

void CWithdrawPage::Open() {
  if (host().Account().creditPoints < 1) {
    host().Box(L"未验证的商家不能提现，有疑问请联系客服", L"提示");
    return;
  }
  Show();
}

void CWithdrawPage::Show() {
  // TIXIAN holds the date of the last accepted withdrawal, which WithdrawHint compares with today.
  host().SetText(L"Lbl7Do", FromUtf8(WithdrawHint(host().Services().ConfigValue("TIXIAN"), Today())));
  host().SelectPage(kPageWithdraw);
}

void CWithdrawPage::Request() {
  if (wait_ != Wait::kNone) return;
  const AccountState& account = host().Account();
  // Bank fields and balance come from the account state, not the form; only the amount is typed.
  WithdrawInput input{account.realNameFlag, account.bankName, account.bankAccount, account.balance,
                      GbkText(host(), L"Ed7Money")};
  Cents amount = 0;
  if (const auto refusal = CheckWithdrawal(input, &amount)) {
    ShowRefusal(host(), *refusal);
    return;
  }
  auto request = std::make_unique<TixianSnd>();
  request->userId = host().Services().UserId();
  request->accountName = account.accountName;
  request->amount = YuanFromCents(amount);
  // The wait starts only if Enqueue reports the request taken, so a refused enqueue leaves the
  // button enabled.
  if (host().Services().Enqueue(std::move(request))) SetWait(Wait::kAnswer);
}

void CWithdrawPage::SetWait(Wait wait) {
  wait_ = wait;
  waitBeforeLoss_ = false;
  host().SetEnabled(L"Btn7Tixian", wait == Wait::kNone);
}

void CWithdrawPage::OnReply(unsigned n, const NetMsgBase& message) {
  if (n == CMoneyRecordsPages::kWithdrawals) {
    if (wait_ == Wait::kRecords) SetWait(Wait::kNone);
    return;
  }
  // Both result replies are read through their common base for the result byte.
  const uint8_t result = static_cast<const NetBaseBackMsg&>(message).result;
  if (n == kResult) ShowResult(result);
  if (n != kBindResult) return;
  if (result != 0) {
    // A failed bind clears the bank fields so CheckWithdrawal sees no bound account.
    host().Account().bankName.clear();
    host().Account().bankAccount.clear();
    host().Box(L"绑定失败！", nullptr);
  } else {
    host().Box(L"绑定成功！", nullptr);
  }
}

void CWithdrawPage::ShowResult(uint8_t result) {
  SetWait(Wait::kNone);
  if (!WithdrawAccepted(result)) {
    host().Box(L"系统错误，提现失败", L"");
    return;
  }
  // Stored only on acceptance, so a failed request keeps the free-withdrawal hint for today.
  host().Services().SetConfigValue("TIXIAN", Today());
  host().Box(L"您的提现请求我们已经收到，会尽快帮您处理的！", L"");
  host().SelectPage(kPageWithdrawRecords);
  if (auto* records = host().Controller<CMoneyRecordsPages>()) records->QueryWithdrawals();
}

}  // namespace yy::client
