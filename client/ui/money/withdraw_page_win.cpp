#include "client/ui/money/withdraw_page_win.h"

#include "client/ui/money/money_rules.h"
#include "client/ui/money/money_records_win.h"
#include "client/ui/frame/page_forms_win.h"

namespace yy::client {

using namespace yy::protocol;

void CWithdrawPage::OnSessionData(const InitRcv&) { SetPending(false); }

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
  host().SetText(L"Lbl7Do", FromUtf8(WithdrawHint(host().Services().ConfigValue("TIXIAN"), Today())));
  host().SelectPage(kPageWithdraw);
}

void CWithdrawPage::Request() {
  if (pending_) return;
  const AccountState& account = host().Account();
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
  if (host().Services().Enqueue(std::move(request))) SetPending(true);
}

void CWithdrawPage::SetPending(bool pending) {
  pending_ = pending;
  host().SetEnabled(L"Btn7Tixian", !pending);
}

void CWithdrawPage::OnReply(unsigned n, const NetMsgBase& message) {
  const uint8_t result = static_cast<const NetBaseBackMsg&>(message).result;
  if (n == kResult) ShowResult(result);
  if (n != kBindResult) return;
  if (result != 0) {
    host().Account().bankName.clear();
    host().Account().bankAccount.clear();
    host().Box(L"绑定失败！", nullptr);
  } else {
    host().Box(L"绑定成功！", nullptr);
  }
}

void CWithdrawPage::ShowResult(uint8_t result) {
  SetPending(false);
  if (!WithdrawAccepted(result)) {
    host().Box(L"系统错误，提现失败", L"");
    return;
  }
  host().Services().SetConfigValue("TIXIAN", Today());
  host().Box(L"您的提现请求我们已经收到，会尽快帮您处理的！", L"");
  host().SelectPage(kPageWithdrawRecords);
  if (auto* records = host().Controller<CMoneyRecordsPages>()) records->QueryWithdrawals();
}

}  // namespace yy::client
