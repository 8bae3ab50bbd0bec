/*
 * Drives the recharge page. Open asks the server once for the platform's receiving accounts.
 * ShowAccounts fills the bank combo and the transfer-out name combo from that reply and from
 * stored config values. SubmitRecharge checks the form, passes the report to a modal confirmation
 * window, and disables the submit button until the answer if that window sent it. wait_ and
 * waitBeforeLoss_ link the connection-lost and session-data callbacks: a wait begun before a
 * disconnect ends with a refresh of the recharge records instead of the lost answer.
 */
#include "client/ui/money/recharge_page_win.h"

#include <algorithm>

#include "client/ui/money/chongzhi_queren_wnd_win.h"
#include "client/ui/money/money_rules.h"
#include "client/ui/money/money_records_win.h"
#include "client/ui/frame/page_forms_win.h"
#include "client/ui/frame/tip_wnd_win.h"

namespace yy::client {

using namespace yy::protocol;

namespace {
constexpr const wchar_t* kBanks = L"Combo6BankName";
constexpr const wchar_t* kNames = L"Combo6UserNameOut";
// Config key of transfer-out name slot n, e.g. OutNameKey(3) gives "OUTNAME3"; StoredNames reads
// slots 1 to 5.
std::string OutNameKey(int n) { return "OUTNAME" + std::to_string(n); }
}  // namespace

// The records reply is listed so that OnReply can end a kRecords wait.
std::vector<unsigned> CRechargePage::Replies() const {
  return {kAccounts, kReportResult, CMoneyRecordsPages::kRecharges};
}

// After a reconnect, a report whose answer was lost with the connection was not sent again: the
// records show whether the server took it. A report sent since the loss is still answered.
void CRechargePage::OnSessionData(const InitRcv&) {
  // A wait begun after the reconnect has waitBeforeLoss_ false, because SetWait clears it, so such
  // a wait returns early below and its answer is still awaited.
  const bool lost = waitBeforeLoss_ && wait_ == Wait::kAnswer;
  const bool recordsLost = waitBeforeLoss_ && wait_ == Wait::kRecords;
  if (!lost && !recordsLost) return;
  auto* records = host().Controller<CMoneyRecordsPages>();
  // Without a records page nothing can be awaited, so the button is enabled again; SetWait also
  // clears waitBeforeLoss_, so a later session data does not repeat this.
  SetWait(records ? Wait::kRecords : Wait::kNone);
  if (records) {
    host().SelectPage(kPageRechargeRecords);
    records->QueryRecharges();
  }
  if (lost) {
    host().Box(L"网络连接中断过，刚才的充值申请可能已经提交，也可能没有提交。正在刷新充值记录，"
               L"请先在记录中查看，再决定是否重新提交。", L"提示");
  }
}

// Records only whether a wait was open at the moment of loss; with no wait, the next OnSessionData
// does nothing.
void CRechargePage::OnConnectionLost() { waitBeforeLoss_ = wait_ != Wait::kNone; }

void CRechargePage::Open() {
  host().SelectPage(kPageRecharge);
  // Accounts are kept once known; a failed reply or one with zero accounts leaves accounts_ empty,
  // so the next Open asks again.
  if (!accounts_.empty()) return;
  auto request = std::make_unique<ChongzhiSnd>();
  request->userId = host().Services().UserId();
  host().Services().Enqueue(std::move(request));
}

bool CRechargePage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn2Chongzhi") {
    Open();
  } else if (name == L"Btn6Back") {
    host().SelectPage(kPageMoney);
  } else if (name == L"Btn6CopyBankName") {
    Copy(ComboItemText(host(), kBanks, ComboIndex(host(), kBanks)));
  } else if (name == L"Btn6CopyAccount") {
    Copy(host().Text(L"Ed6Account"));
  } else if (name == L"Btn6CopyName") {
    Copy(host().Text(L"Ed6UserName"));
  } else if (name == L"Btn6AddNewUser") {
    AddTransferOutName();
  } else if (name == L"Btn6Chongzhi") {
    SubmitRecharge();
  } else if (name == L"Btn6ChongzhiRcd") {
    if (auto* records = host().Controller<CMoneyRecordsPages>()) records->QueryRecharges();
  } else {
    return false;
  }
  return true;
}

bool CRechargePage::OnItemSelect(const std::wstring& name, DuiLib::CControlUI&, int item) {
  if (name != kBanks) return false;
  ShowAccount(item);
  return true;
}

// The reply number alone decides the message type the cast assumes.
void CRechargePage::OnReply(unsigned n, const NetMsgBase& message) {
  if (n == kAccounts) ShowAccounts(static_cast<const ChongzhiRcv&>(message));
  if (n == kReportResult) ShowReportResult(static_cast<const ChongzhiWithMoneyRcv&>(message).result);
  // A records reply ends only a records wait; during kAnswer the button stays disabled.
  if (n == CMoneyRecordsPages::kRecharges && wait_ == Wait::kRecords) SetWait(Wait::kNone);
}

void CRechargePage::Copy(const std::wstring& text) { CopyWithTip(host().Services(), text); }

std::vector<std::string> CRechargePage::StoredNames() {
  std::vector<std::string> names;
  // Always five entries, one per slot, whether or not a slot holds a name.
  for (int n = 1; n <= 5; ++n) names.push_back(host().Services().ConfigValue(OutNameKey(n)));
  return names;
}

std::vector<std::string> CRechargePage::ShownNames() {
  std::vector<std::string> names;
  // Converted to GBK so they compare with stored names in the same encoding.
  for (int i = 0; i < ComboCount(host(), kNames); ++i) names.push_back(WideToGbkLossy(ComboItemText(host(), kNames, i)));
  return names;
}

void CRechargePage::ShowAccounts(const ChongzhiRcv& reply) {
  // On failure the earlier accounts and combo items stay as they were.
  if (reply.result != 0) {
    host().Box(L"获取平台账号失败", L"");
    return;
  }
  accounts_ = reply.accounts;
  std::vector<std::wstring> banks;
  for (const PlatformAccount& account : accounts_) banks.push_back(FromGbk(account.bankName));
  FillCombo(FindCombo(host(), kBanks), banks);
  const int count = static_cast<int>(accounts_.size());
  if (count == 0) {
    ShowAccount(-1);  // nothing to show rather than a stale account
    return;
  }
  ClientServices& services = host().Services();
  // CZBANK holds the bank index saved at the last submit; the first account is used when
  // StoredIndex yields nothing for it.
  const int chosen = StoredIndex(services.ConfigValue("CZBANK"), count).value_or(0);
  SelectComboItem(host(), kBanks, chosen);
  ShowAccount(chosen);

  // The names the merchant transfers from: those stored, else the merchant's own name.
  const std::vector<std::string> shown = ShownNames();
  bool storeFirst = false;
  std::vector<std::string> names = InitialTransferOutNames(StoredNames(), host().Account().displayName, &storeFirst);
  // When InitialTransferOutNames asks to store its first name but the combo already holds names,
  // nothing is added and nothing is stored.
  if (!shown.empty() && storeFirst) names.clear();
  DuiLib::CComboUI* combo = FindCombo(host(), kNames);
  for (const std::string& name : names) {
    // Only names the combo lacks are added, so a repeated accounts reply adds no duplicates.
    if (combo && std::find(shown.begin(), shown.end(), name) == shown.end()) AddComboItem(*combo, FromGbk(name));
  }
  if (storeFirst && !names.empty()) services.SetConfigValue(OutNameKey(1), names.front());
  // Checked against the combo's count after the additions above.
  if (const auto index = StoredIndex(services.ConfigValue("CUROUTNAME"), ComboCount(host(), kNames))) {
    SelectComboItem(host(), kNames, *index);
  }
}

void CRechargePage::ShowAccount(int index) {
  // An index of -1 or one past the list clears both edits instead of indexing accounts_.
  const bool valid = index >= 0 && index < static_cast<int>(accounts_.size());
  host().SetText(L"Ed6Account", valid ? FromGbk(accounts_[index].accountNo) : L"");
  host().SetText(L"Ed6UserName", valid ? FromGbk(accounts_[index].holderName) : L"");
}

void CRechargePage::AddTransferOutName() {
  const AddNameResult added =
      yy::client::AddTransferOutName(GbkText(host(), L"Ed6NewUserNameOut"), StoredNames(), ShownNames());
  if (added.refusal) {
    ShowRefusal(host(), *added.refusal);
    return;
  }
  DuiLib::CComboUI* combo = FindCombo(host(), kNames);
  if (!combo) return;
  AddComboItem(*combo, FromGbk(added.name));
  // Selects the name just added, which is the last item.
  combo->SelectItem(combo->GetCount() - 1, false, false);
  // A storeKey above 0 names the OUTNAME slot to keep it in; otherwise the name is only shown.
  if (added.storeKey > 0) host().Services().SetConfigValue(OutNameKey(added.storeKey), added.name);
}

void CRechargePage::SubmitRecharge() {
  // Ignored while waiting, even if the disabled button is reached another way.
  if (wait_ != Wait::kNone) return;
  const int account = ComboIndex(host(), kBanks);
  const bool accountChosen = account >= 0 && account < static_cast<int>(accounts_.size());
  const int name = ComboIndex(host(), kNames);
  RechargeInput input;
  input.amountText = GbkText(host(), L"Ed6Money");
  input.accountChosen = accountChosen;
  // With no valid bank chosen, toAlipay stays false and accounts_ is not indexed.
  input.toAlipay = accountChosen && IsAlipayAccount(accounts_[account].bankName);
  input.hasTransferOutName = name >= 0;
  // CheckRecharge fills this in cents; the request carries yuan.
  Cents amount = 0;
  if (const auto refusal = CheckRecharge(input, &amount)) {
    ShowRefusal(host(), *refusal);
    return;
  }
  ChongzhiWithMoneySnd request;
  request.userId = host().Services().UserId();
  request.accountName = host().Account().accountName;
  request.amount = YuanFromCents(amount);
  request.bankName = accounts_[account].bankName;
  request.bankAccount = accounts_[account].accountNo;
  request.holderName = accounts_[account].holderName;
  request.transferOutName = WideToGbkLossy(ComboItemText(host(), kNames, name));

  // The confirmation window does the sending; the page learns the outcome only through sent().
  CChongzhiQuerenWnd confirm(host().Services(), request);
  if (confirm.CreateQueren(host().Window())) confirm.ShowModal();
  // Both selections are saved even when the report is not confirmed, so ShowAccounts restores them
  // next time.
  host().Services().SetConfigValue("CZBANK", std::to_string(ComboIndex(host(), kBanks)));
  host().Services().SetConfigValue("CUROUTNAME", std::to_string(ComboIndex(host(), kNames)));
  if (confirm.sent()) SetWait(Wait::kAnswer);
}

// The only place that changes wait_; it also clears waitBeforeLoss_ and keeps the submit button in
// step.
void CRechargePage::SetWait(Wait wait) {
  wait_ = wait;
  waitBeforeLoss_ = false;
  host().SetEnabled(L"Btn6Chongzhi", wait == Wait::kNone);
}

// 0 means accepted and shows the records, 254 gets the daily Alipay limit message, and any other
// value gets a system error.
void CRechargePage::ShowReportResult(uint8_t result) {
  SetWait(Wait::kNone);
  if (result == 0) {
    if (auto* records = host().Controller<CMoneyRecordsPages>()) {
      host().SelectPage(kPageRechargeRecords);
      records->QueryRecharges();
    }
    host().Box(L"请求被受理！", L"提示");
  } else if (result == 254) {
    host().Box(L"充值失败，支付宝每天充值限3次，如有疑问请联系客服", L"提示");
  } else {
    host().Box(L"系统错误！", L"提示");
  }
}

}  // namespace yy::client
