/*
 * Drives the merchant's own-data page, which is page 3: the real-name form, the two identity
 * pictures, the backup bank account and the password change. Clicks and combo choices come in
 * through OnClick and OnItemSelect, which build the outgoing messages and queue them through the
 * host's services. Replies come back through OnReply, keyed by the numbers that Replies() lists.
 * The page copies submitted values into the shared AccountState only when the reply reports
 * success. ShowStoredData runs again on every visit, so it reflects that state each time.
 * realNamePending_ blocks a second real-name submission until a reply arrives or a new session
 * begins.
 */
#include "client/ui/person/person_page_win.h"

#include "client/ui/frame/page_forms_win.h"
#include "client/ui/money/recharge_page_win.h"
#include "client/ui/person/person_rules.h"
#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"
#include "client/protocol/wire.h"

namespace yy::client {

using namespace yy::protocol;

namespace {
// Both arrays are indexed by slot minus one. The placeholder images go back onto a button whenever
// its capture fails.
const wchar_t* const kPictureButtons[] = {L"Btn3Pic1", L"Btn3Pic2"};
const wchar_t* const kPlaceholders[] = {L"id1.jpg", L"id2.jpg"};

// Does nothing when the control is missing or is not a button.
void SetButtonImage(PageHost& host, const wchar_t* name, const std::wstring& image) {
  DuiLib::CControlUI* control = host.Find(name);
  auto* button = control ? static_cast<DuiLib::CButtonUI*>(control->GetInterface(L"Button")) : nullptr;
  if (button) button->SetNormalImage(image);
}

}  // namespace

// The opening-branch combos start on their first item and stay disabled. BankChosen enables them
// only when the chosen bank needs a branch. The phone edit always stays read-only.
void CPersonPage::OnCreate() {
  FillCombo(FindCombo(host(), L"Combo3Addr"), Utf8Items(Provinces(), true));
  FillCombo(FindCombo(host(), L"Combo3BankName"), Utf8Items(BankNames(), true));
  FillCombo(FindCombo(host(), L"Combo3BankNameBack"), Utf8Items(BankNames(), true));
  FillCombo(FindCombo(host(), L"Combo3OpenSheng"), Utf8Items(OpeningProvinces(), true));
  SelectComboItem(host(), L"Combo3OpenSheng", 0);
  host().SetEnabled(L"Combo3OpenSheng", false);
  host().SetEnabled(L"Combo3OpenCity", false);
  host().SetVisible(L"Ed3Caifutong", false);
  host().SetVisible(L"Btn3RewordRcd", false);
  host().SetEnabled(L"Ed3Tel", false);
}

// Runs on every session's init data, including the one after a reconnect.
void CPersonPage::OnSessionData(const InitRcv&) {
  // A new session (also after a reconnect): an unanswered submission never will be.
  if (realNamePending_) {
    realNamePending_ = false;
    host().SetEnabled(L"Btn3Submit", true);
  }
}

// Each visit refills the page from AccountState. Values stored by earlier replies, such as a newly
// accepted backup account, therefore appear as on record.
void CPersonPage::OnPageShown(int page) {
  if (page == kPagePerson) ShowStoredData();
}

void CPersonPage::ShowStoredData() {
  const AccountState& account = host().Account();
  const bool verified = account.realNameFlag;
  host().SetText(L"Ed3Tel", FromGbk(account.phone));
  host().SetEnabled(L"Ed3Tel", false);
  if (verified) {
    // Holds references into the account, so the array only lives for the loop below.
    const struct {
      const wchar_t* edit;
      const std::string& value;
    } stored[] = {{L"Ed3Name", account.displayName},
                  {L"Ed3Id", account.accountName},
                  {L"Ed3QQ", account.qq},
                  {L"Ed3BankAccount", account.bankAccount}};
    for (const auto& s : stored) {
      host().SetText(s.edit, FromGbk(s.value));
      host().SetEnabled(s.edit, false);
    }
    // Without the flag the merchant's typing stays: these are part of an unsent form then.
    for (const wchar_t* edit : {L"Ed3Before", L"Ed3Caifutong"}) {
      host().SetText(edit, L"");
      host().SetEnabled(edit, false);
    }
    // The backup fields are locked only when a backup account is on record. A verified merchant
    // without one can still submit it.
    if (!account.backupBankAccount.empty()) {
      host().SetText(L"Ed3BankAccountBack", FromGbk(account.backupBankAccount));
      host().SetEnabled(L"Ed3BankAccountBack", false);
      host().SetEnabled(L"Btn3SubmitBack", false);
    }
  }
  if (DuiLib::CComboUI* address = FindCombo(host(), L"Combo3Addr")) {
    // An unverified merchant's own address choice is kept. The stored address is written only when
    // verified or when nothing is selected yet.
    if (verified || address->GetCurSel() < 0) address->SetText(FromGbk(account.address));
    if (verified) address->SetEnabled(false);
  }
  if (!verified) return;
  // An index of zero or less from BankIndex is passed on as -1, so no stored bank item is chosen
  // for it. In the tests, 交通银行 lands on item 6.
  SelectComboItem(host(), L"Combo3BankName", BankIndex(account.bankName) > 0 ? BankIndex(account.bankName) : -1);
  host().SetEnabled(L"Combo3BankName", false);
  if (!account.backupBankName.empty()) {
    const int backup = BankIndex(account.backupBankName);
    SelectComboItem(host(), L"Combo3BankNameBack", backup > 0 ? backup : -1);
    host().SetEnabled(L"Combo3BankNameBack", false);
  }
  // A verified merchant can neither resubmit the real-name data nor retake the pictures.
  for (const wchar_t* button : {L"Btn3Submit", L"Btn3Pic1", L"Btn3Pic2"}) host().SetEnabled(button, false);
}

// Returns false for names this page does not handle, so the caller can offer them elsewhere.
bool CPersonPage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn3Pic1") {
    TakePicture(1);
  } else if (name == L"Btn3Pic2") {
    TakePicture(2);
  } else if (name == L"Btn3Submit") {
    SubmitRealName();
  } else if (name == L"Btn3SubmitBack") {
    SubmitBackup();
  } else if (name == L"Btn3ModifyPwd") {
    ChangePassword();
  } else {
    return false;
  }
  return true;
}

bool CPersonPage::OnItemSelect(const std::wstring& name, DuiLib::CControlUI&, int item) {
  if (name == L"Combo3BankName") {
    BankChosen(item);
  } else if (name == L"Combo3OpenSheng") {
    OpeningProvinceChosen(item);
  } else {
    return false;
  }
  return true;
}

// Uses the combo's current item. ComboIndex yields 0 when the combo is missing. Characters without
// a GBK form are converted lossily rather than refused.
std::string CPersonPage::ChosenGbk(const wchar_t* combo) {
  return WideToGbkLossy(ComboItemText(host(), combo, ComboIndex(host(), combo)));
}

// Any bank change resets the opening province to its first item and empties the city list. A
// branch chosen for a previous bank therefore never carries over.
void CPersonPage::BankChosen(int) {
  const bool branch = NeedsOpeningBranch(ChosenGbk(L"Combo3BankName"));
  SelectComboItem(host(), L"Combo3OpenSheng", 0);
  host().SetEnabled(L"Combo3OpenSheng", branch);
  FillCombo(FindCombo(host(), L"Combo3OpenCity"), {});
  host().SetEnabled(L"Combo3OpenCity", branch);
}

// A municipality has no city level, so the city combo is emptied and disabled. A province without
// a city list leaves the city combo as it was. For example, 浙江 gives 12 cities starting with 杭州,
// with none selected.
void CPersonPage::OpeningProvinceChosen(int) {
  const std::string province = ChosenGbk(L"Combo3OpenSheng");
  if (IsBranchMunicipality(province)) {
    FillCombo(FindCombo(host(), L"Combo3OpenCity"), {});
    host().SetEnabled(L"Combo3OpenCity", false);
    return;
  }
  const std::vector<const char*> cities = OpeningCities(province);
  if (cities.empty()) return;
  FillCombo(FindCombo(host(), L"Combo3OpenCity"), Utf8Items(cities, false));
  host().SetEnabled(L"Combo3OpenCity", true);
}

// `slot` is 1 for the front picture and 2 for the back. The file name joins the time, the ID
// number and the slot. For example, 2016-05-20 14:30:15 with ID 11010519491231002X and slot 1
// gives 20160520143015_11010519491231002X1.jpg in folder 20160520.
void CPersonPage::TakePicture(int slot) {
  const std::string id = GbkText(host(), L"Ed3Id");
  // The number becomes part of a file name: only digits (and a final X) may get there.
  if (!IsIdNumberForPicture(id)) {
    host().Box(L"请先输入正确的身份证号码", L"提示");
    return;
  }
  ClientServices& services = host().Services();
  const LocalTime now = ToLocalTime(services.Now());
  const std::string name = IdentityPictureName(now, id, slot);
  const std::string relative = IdentityPictureFolder(now) + name;
  const std::wstring path = PictureAbsolute(services.ProgramFolder(), relative);

  Picture& picture = pictures_[slot - 1];
  const wchar_t* button = kPictureButtons[slot - 1];
  bool taken = false;
  // The folder is the path up to its last backslash. If it cannot be made, no capture happens and
  // the slot is cleared below.
  if (EnsureFolder(path.substr(0, path.find_last_of(L'\\')))) {
    HWND window = host().Window();
    ::ShowWindow(window, SW_HIDE);
    services.Sleep(500);  // let the desktop repaint without the window before the screen freezes
    taken = services.CaptureScreen(path);
    if (host().Closing()) return;  // the capture runs a message loop; the window is going
    ::ShowWindow(window, SW_SHOW);
  }
  // A failed or cancelled capture clears the slot. The submission check then sees no picture,
  // because it tests the name for emptiness.
  if (!taken) {
    SetButtonImage(host(), button, kPlaceholders[slot - 1]);
    picture = Picture{};
    return;
  }
  std::vector<uint8_t> bytes;
  // The file is read with the frame limit as its cap. If the read fails, the slot keeps whatever
  // it held before.
  if (ReadPictureFile(path, protocol::kMaxFrameLength, &bytes) != ReadResult::kOk) return;
  picture = Picture{name, std::move(bytes)};
  const std::wstring image = FromGbk(relative);
  // Images are cached by name. Dropping the entry makes the button load the new file, even if a
  // retake in the same second reuses the path.
  DuiLib::CPaintManagerUI::RemoveImageCache(image);
  SetButtonImage(host(), button, image);
}

void CPersonPage::SubmitRealName() {
  // Clicks while a submission awaits its reply are ignored.
  if (realNamePending_) return;
  RealNameForm form;
  form.name = GbkText(host(), L"Ed3Name");
  form.idNumber = GbkText(host(), L"Ed3Id");
  form.qq = GbkText(host(), L"Ed3QQ");
  form.provinceItem = ComboIndex(host(), L"Combo3Addr");
  form.bank = ChosenGbk(L"Combo3BankName");
  form.openingProvince = ChosenGbk(L"Combo3OpenSheng");
  form.openingCity = ChosenGbk(L"Combo3OpenCity");
  form.bankAccount = GbkText(host(), L"Ed3BankAccount");
  form.backupBank = ChosenGbk(L"Combo3BankNameBack");
  form.backupBankAccount = GbkText(host(), L"Ed3BankAccountBack");
  form.frontPicture = !pictures_[0].name.empty();
  form.backPicture = !pictures_[1].name.empty();
  // CheckRealName returns the first refusal to show, or nothing when the form is complete.
  if (const auto refusal = CheckRealName(form)) {
    ShowRefusal(host(), *refusal);
    return;
  }
  auto message = std::make_unique<TrueNameInfoSnd>();
  message->userId = host().Services().UserId();
  message->phone = host().Account().phone;
  message->name = form.name;
  message->idCardNo = form.idNumber;
  message->qq = form.qq;
  // The form holds the combo item, and the message holds the province code. In the tests, item 5
  // (江苏) becomes code 7.
  message->provinceCode = ProvinceCode(form.provinceItem);
  message->bankName = form.bank;
  message->bankAccount = form.bankAccount;
  message->caifutong = GbkText(host(), L"Ed3Caifutong");
  message->previousPlatform = GbkText(host(), L"Ed3Before");
  message->frontPictureName = pictures_[0].name;
  message->backPictureName = pictures_[1].name;
  message->frontPicture = pictures_[0].bytes;
  message->backPicture = pictures_[1].bytes;
  // Opening data go out only for banks that need a branch. A municipality sends its province but
  // no city, and other banks leave both fields empty.
  if (NeedsOpeningBranch(form.bank)) {
    message->openingProvince = form.openingProvince;
    if (!IsBranchMunicipality(form.openingProvince)) message->openingCity = form.openingCity;
  }
  message->backupBankName = form.backupBank;
  message->backupBankAccount = form.backupBankAccount;
  // The connection refuses a frame beyond its limit; say so instead of losing the data silently.
  if (!FitsInFrame(*message)) {
    host().SetEnabled(L"Btn3Submit", true);
    host().Box(L"身份证图片太大，无法提交，请重新截取较小的图片", L"提示");
    return;
  }
  // The reply carries only a result code. These values are what RealNameResult copies into the
  // account on success.
  pendingRealName_ = PendingRealName{form.name, form.idNumber, form.bank, form.bankAccount};
  if (!host().Services().Enqueue(std::move(message))) return;
  // The page is marked pending and the button disabled only after the message is actually queued.
  realNamePending_ = true;
  host().SetEnabled(L"Btn3Submit", false);
}

void CPersonPage::SubmitBackup() {
  const std::string bank = ChosenGbk(L"Combo3BankNameBack");
  const std::string account = GbkText(host(), L"Ed3BankAccountBack");
  // The backup bank is checked against the bank on record, and the account number against the
  // bank's own rules.
  if (const auto refusal = CheckBackupAccount(bank, host().Account().bankName, account)) {
    ShowRefusal(host(), *refusal);
    return;
  }
  auto message = std::make_unique<ModifyBankBackInfoSnd>();
  message->userId = host().Services().UserId();
  message->accountName = host().Account().accountName;
  message->backupBankName = bank;
  message->backupBankAccount = account;
  // Kept for BackupResult, which stores them in the account once the server accepts.
  pendingBackupBank_ = bank;
  pendingBackupAccount_ = account;
  host().Services().Enqueue(std::move(message));
}

void CPersonPage::ChangePassword() {
  // Strict conversion, as the login reads its password: nothing reaches the server as "?".
  const std::optional<std::string> oldPassword = WideToGbk(host().Text(L"Ed3OldPwd"));
  const std::optional<std::string> newPassword = WideToGbk(host().Text(L"Ed3NewPwd1"));
  // The repeated new password is converted only for the comparison. The dereferences below are
  // reached only when the check returned no refusal.
  if (const auto refusal = CheckPasswordChange(oldPassword, newPassword, WideToGbk(host().Text(L"Ed3NewPwd2")))) {
    ShowRefusal(host(), *refusal);
    return;
  }
  auto message = std::make_unique<ModifyPwdSnd>();
  message->userId = host().Services().UserId();
  message->accountName = host().Account().accountName;
  message->oldPassword = *oldPassword;
  message->newPassword = *newPassword;
  host().Services().Enqueue(std::move(message));
}

void CPersonPage::OnReply(unsigned n, const NetMsgBase& message) {
  // Each cast relies on the number matching the message type that Replies() and the header
  // constants pair with it.
  switch (n) {
    case kPassword:
      if (static_cast<const ModifyPwdRcv&>(message).result == 0) {
        host().Box(L"修改成功！", L"成功");
      } else {
        host().Box(L"修改失败！", L"失败");
      }
      break;
    case kRealName:
      RealNameResult(static_cast<const TrueNameInfoRcv&>(message).result);
      break;
    case kUserName:
      UserNameResult(static_cast<const ModifyUserNameRcv&>(message));
      break;
    case kBackup:
      BackupResult(static_cast<const ModifyBankBackInfoRcv&>(message).result);
      break;
    default:
      break;
  }
}

void CPersonPage::RealNameResult(uint8_t result) {
  // Every reply, success or failure, releases the pending state. Success then disables the submit
  // button again for good.
  realNamePending_ = false;
  host().SetEnabled(L"Btn3Submit", true);
  // RealNameReply picks the text, caption and success flag from the code. In the tests, 253, 254
  // and 200 are failures and 1 is a success.
  const ReplyText reply = RealNameReply(result);
  if (reply.success) {
    AccountState& account = host().Account();
    account.displayName = pendingRealName_.name;
    account.accountName = pendingRealName_.idNumber;
    account.bankName = pendingRealName_.bankName;
    account.bankAccount = pendingRealName_.bankAccount;
    host().SetText(L"LblUsername", FromGbk(account.displayName));
    host().SetEnabled(L"Btn3Submit", false);
    host().SetEnabled(L"Btn3SubmitBack", false);
  }
  const std::wstring text = FromUtf8(reply.text);
  const std::wstring caption = FromUtf8(reply.caption);
  host().Box(text.c_str(), caption.c_str());
}

void CPersonPage::BackupResult(uint8_t result) {
  // Any nonzero result is a failure. The backup controls stay enabled so the merchant can retry.
  if (result != 0) {
    host().Box(L"提交失败，请联系客服处理", L"提示");
    return;
  }
  // The account now has this backup account: a later visit must not offer to submit it again.
  host().Account().backupBankName = pendingBackupBank_;
  host().Account().backupBankAccount = pendingBackupAccount_;
  for (const wchar_t* name : {L"Btn3SubmitBack", L"Combo3BankNameBack", L"Ed3BankAccountBack"}) {
    host().SetEnabled(name, false);
  }
  host().Box(L"提交成功", L"提示");
}

void CPersonPage::UserNameResult(const ModifyUserNameRcv& reply) {
  if (reply.result != 0) {
    host().Box(L"设置姓名失败", L"错误");
    return;
  }
  // The stored name changes only on success. The recharge page opens afterwards if the host has
  // that controller.
  host().Account().displayName = reply.displayName;
  host().SetText(L"LblUsername", FromGbk(reply.displayName));
  if (auto* recharge = host().Controller<CRechargePage>()) recharge->Open();
}

}  // namespace yy::client
