/*
 * Drives the publish page: it reads the form's controls into a PublishForm, fills them back from a
 * copied task set, and keeps the commission preview current on timer 1 while the page shows.
 * Publish runs the checks, optionally shows the introducer window and uploads review pictures,
 * then enqueues one publish message; OnPublishResult shows the answer and sends the follow-up
 * comment using the set id from the reply. State that controls do not hold (region mask, order
 * type, store mode, pictures) lives in members that ReadForm merges in. publishes_ and
 * awaitingTaskSets_ together keep 发布 disabled from a send until its answer arrives, and after a
 * connection loss until the task-set list has answered.
 */
#include "client/ui/publish/publish_page_win.h"

#include <cstdio>

#include "base/text.h"
#include "client/ui/address/choose_addr_wnd_win.h"
#include "client/ui/address/province_mask.h"
#include "client/ui/common/form_values.h"
#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"
#include "client/ui/publish/publish_checks.h"
#include "client/ui/publish/publish_preview.h"
#include "client/ui/publish/publish_rules.h"
#include "client/ui/tasks/task_sets_page_win.h"

namespace yy::client {

using namespace DuiLib;
using namespace yy::protocol;

namespace {

// The only timer id the page handles; OnTimer refreshes the preview on it only while the publish
// page is current.
constexpr UINT kTimerPreview = 1;
// Reply slots that Replies() registers; OnReply tells the publish answer from the task-set list
// answer by these numbers.
constexpr unsigned kPublishReply = 6, kTaskSetsReply = 7;
// Browse-minute combos for products 1 to 5, indexed like PublishForm::productMinutes; kCollect and
// kCollectLabels run in parallel with the same index.
const wchar_t* const kBabyTimes[5] = {L"Combo0Baby1Time", L"Combo0Baby2Time", L"Combo0Baby3Time", L"Combo0Baby4Time",
                                      L"Combo0Baby5Time"};
const wchar_t* const kCollect[5] = {L"OpScBaby1", L"OpScBaby2", L"OpScBaby3", L"OpScBaby4", L"OpScBaby5"};
const wchar_t* const kCollectLabels[5] = {L"Lbl1SC", L"Lbl2SC", L"Lbl3SC", L"Lbl4SC", L"Lbl5SC"};

// Returns an empty wide string when the UTF-8 text cannot be converted.
std::wstring W(const char* utf8) { return Utf8ToWide(utf8).value_or(L""); }
std::string Gbk(const std::wstring& text) { return WideToGbkLossy(text); }

// Formats a cents amount for display through FormatCents.
std::wstring Money(Cents cents) { return W(FormatCents(cents).c_str()); }

}  // namespace

CPublishPage::CPublishPage(PageHost& host) : PageController(host) {}

// ---- Controls ----

namespace {

// Returns null when no control has the name, so every caller must check for null before use.
CComboUI* ComboOf(PageHost& host, const wchar_t* name) {
  CControlUI* control = host.Find(name);
  return control ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
}

COptionUI* OptionOf(PageHost& host, const wchar_t* name) {
  CControlUI* control = host.Find(name);
  return control ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

// A missing option reads as not selected.
bool Selected(PageHost& host, const wchar_t* name) {
  COptionUI* option = OptionOf(host, name);
  return option && option->IsSelected();
}

void Select(PageHost& host, const wchar_t* name, bool selected) {
  if (COptionUI* option = OptionOf(host, name)) option->Selected(selected, false);
}

// Returns -1 when the combo is missing, as GetCurSel does when nothing is chosen.
int ComboIndex(PageHost& host, const wchar_t* name) {
  CComboUI* combo = ComboOf(host, name);
  return combo ? combo->GetCurSel() : -1;
}

// The chosen item's text as a number ("30" -> 30); 0 when nothing is chosen.
int ComboValue(PageHost& host, const wchar_t* name) {
  CComboUI* combo = ComboOf(host, name);
  if (!combo || combo->GetCurSel() < 0) return 0;
  // The text goes to GBK first because LeadingInt reads narrow text; only the leading digits
  // count.
  return LeadingInt(WideToGbkLossy(combo->GetText()));
}

void SelectIndex(PageHost& host, const wchar_t* name, int index) {
  if (CComboUI* combo = ComboOf(host, name)) combo->SelectItem(index);
}

// Selects the item whose text reads as `value`; false when there is none.
bool SelectValue(PageHost& host, const wchar_t* name, int value) {
  CComboUI* combo = ComboOf(host, name);
  if (!combo) return false;
  // Selection goes by displayed value rather than index, because stored values are minutes,
  // seconds or counts. The first match wins. When nothing matches, the combo keeps its current
  // choice, which in FillFromTaskSet is the store-mode default.
  for (int i = 0; i < combo->GetCount(); ++i) {
    CControlUI* item = combo->GetItemAt(i);
    if (item && LeadingInt(WideToGbkLossy(item->GetText())) == value) {
      combo->SelectItem(i);
      return true;
    }
  }
  return false;
}

}  // namespace

// Text fields are copied as GBK strings without parsing; the checks and BuildPublishMessage parse
// them later. Order type, region mask and pictures come from members, not controls. Picture bytes
// are not copied: Publish passes pictures_ to BuildPublishMessage on its own.
PublishForm CPublishPage::ReadForm() const {
  PageHost& h = host();
  PublishForm f;
  f.storeType = ComboIndex(h, L"ComboStoreType");
  f.linkIndex = ComboIndex(h, L"ComboConnCount");
  f.minLevel = ComboIndex(h, L"ComboSmallClass");
  f.maxLevel = ComboIndex(h, L"ComboSmallClassMax");
  f.sex = ComboIndex(h, L"ComboSex");
  f.needRealName = Selected(h, L"OpTrueName");
  f.needSignFor = Selected(h, L"OpAccept");
  f.needChat = Selected(h, L"OpNeedChat");
  f.noExpertAccounts = Selected(h, L"OpOpenStore");
  f.linkedShops = Selected(h, L"Op0Link");
  f.regTime = Gbk(h.Text(L"EdRegTime"));
  f.weekCount = Gbk(h.Text(L"EdWeekCount"));
  f.monthCount = Gbk(h.Text(L"EdMonthCount"));
  f.halfCount = Gbk(h.Text(L"EdHalfCount"));
  f.accountInterval = Gbk(h.Text(L"EdSmallJiange"));
  f.buyerInterval = Gbk(h.Text(L"EdBuyerJiange"));
  f.regionMask = regionMask_;
  f.storeName = Gbk(h.Text(L"EdStoreName"));
  f.principal = Gbk(h.Text(L"EdTotalMoney"));
  f.taskCount = Gbk(h.Text(L"EdTaskCount"));
  f.taskInterval = Gbk(h.Text(L"EdTaskJiange"));
  f.otherShops = ComboValue(h, L"Combo0StoreCount");
  f.otherShopSeconds = ComboValue(h, L"Combo0StoreTime");
  for (int i = 0; i < 5; ++i) {
    f.productMinutes[i] = ComboValue(h, kBabyTimes[i]);
    f.collectProduct[i] = Selected(h, kCollect[i]);
  }
  f.collectStore = Selected(h, L"OpScStore");
  f.platformAdvance = Selected(h, L"OpSysPay");
  f.hesitation = Selected(h, L"Op0Jiujie");
  f.specialPrice = Selected(h, L"OpNeedSH");
  f.listPrice = Gbk(h.Text(L"EdOldMoney"));
  f.orderType = orderType_;
  f.later = Selected(h, L"Op0Later");
  f.laterTime = Gbk(h.Text(L"Ed0LaterTime"));
  f.autoRepublish = Selected(h, L"Op0AutoRep");
  f.returningAccount = Gbk(h.Text(L"Ed0AgainSmall"));
  f.enterWay = Gbk(h.Text(L"ReEnterWay"));
  f.comment = Gbk(h.Text(L"ReComment"));
  f.followUp = Selected(h, L"OpZhuiping");
  f.followUpDays = Gbk(h.Text(L"EdtZhuiDate"));
  // The follow-up comment is read only while follow-up is selected, so a leftover text is never
  // carried.
  f.followUpComment = f.followUp ? Gbk(h.Text(L"ReComment1")) : std::string();
  f.pictureReview = Selected(h, L"OpShaitu");
  f.reviewPictures = reviewPictures_;
  f.picture1Name = pictures_[0].name;
  f.picture2Name = pictures_[1].name;
  return f;
}

void CPublishPage::FillFromTaskSet(const PublishForm& f) {
  PageHost& h = host();
  SelectIndex(h, L"ComboStoreType", f.storeType);
  // SetStoreMode resets registration time, real name, sex, store count and the first three product
  // times, and refills both level combos. Every field below is therefore written after it; for
  // example, minLevel 1 would be lost if it were selected before the refill.
  SetStoreMode(f.storeType == kStoreJd);
  SelectIndex(h, L"ComboConnCount", f.linkIndex);
  SelectIndex(h, L"ComboSmallClass", f.minLevel);
  SelectIndex(h, L"ComboSmallClassMax", f.maxLevel);
  SelectIndex(h, L"ComboSex", f.sex);
  Select(h, L"OpTrueName", f.needRealName);
  Select(h, L"OpAccept", f.needSignFor);
  Select(h, L"OpNeedChat", f.needChat);
  Select(h, L"OpOpenStore", f.noExpertAccounts);
  Select(h, L"Op0Link", f.linkedShops);
  h.SetText(L"EdRegTime", GbkToWideLossy(f.regTime));
  h.SetText(L"EdWeekCount", GbkToWideLossy(f.weekCount));
  h.SetText(L"EdMonthCount", GbkToWideLossy(f.monthCount));
  h.SetText(L"EdHalfCount", GbkToWideLossy(f.halfCount));
  h.SetText(L"EdSmallJiange", GbkToWideLossy(f.accountInterval));
  h.SetText(L"EdBuyerJiange", GbkToWideLossy(f.buyerInterval));
  setRegionMask(f.regionMask);
  h.SetText(L"EdStoreName", GbkToWideLossy(f.storeName));
  h.SetText(L"EdTaskCount", GbkToWideLossy(f.taskCount));
  h.SetText(L"EdTaskJiange", GbkToWideLossy(f.taskInterval));
  // Matched by value: a stored 40 seconds selects the item reading 40, whatever its position.
  SelectValue(h, L"Combo0StoreCount", f.otherShops);
  SelectValue(h, L"Combo0StoreTime", f.otherShopSeconds);
  for (int i = 0; i < 5; ++i) {
    SelectValue(h, kBabyTimes[i], f.productMinutes[i]);
    Select(h, kCollect[i], f.collectProduct[i]);
  }
  Select(h, L"OpScStore", f.collectStore);
  Select(h, L"OpSysPay", f.platformAdvance);
  Select(h, L"OpNeedSH", f.specialPrice);
  // Hesitation is restored only without special price, the same rule UpdatePreview enforces on the
  // controls.
  Select(h, L"Op0Jiujie", f.hesitation && !f.specialPrice);
  h.SetText(L"EdOldMoney", GbkToWideLossy(f.listPrice));
  // The radios are set here because SetOrderType changes only the enabled states and texts, not
  // the radios.
  Select(h, L"Op0CptOrder", f.orderType == kOrderPc);
  Select(h, L"Op0LongOrder", f.orderType == kOrderRemote);
  Select(h, L"Op0TelOrder", f.orderType == kOrderPhone);
  // Any type other than remote or phone falls back to kOrderPc. Because this runs after the
  // product loop, a phone order resets products 4 and 5 to item 0 and uncollected, whatever the
  // set held.
  SetOrderType(f.orderType == kOrderRemote || f.orderType == kOrderPhone ? f.orderType : kOrderPc);
  // For a remote order, SetOrderType has already written "0" and disabled the principal, so the
  // copied amount is not shown.
  if (f.orderType != kOrderRemote) h.SetText(L"EdTotalMoney", GbkToWideLossy(f.principal));
  Select(h, L"Op0AutoRep", f.autoRepublish);
  // Ed0AgainSmall is the merchant's own entry for the next publish; a copied set has none to give.
  h.SetText(L"ReEnterWay", GbkToWideLossy(f.enterWay));
  h.SetText(L"ReComment", GbkToWideLossy(f.comment));
  Select(h, L"OpZhuiping", f.followUp);
  h.SetEnabled(L"EdtZhuiDate", f.followUp);
  h.SetEnabled(L"ReComment1", f.followUp);
  // Days show "0" when follow-up is off, matching what OnFollowUpChanged writes.
  h.SetText(L"EdtZhuiDate", GbkToWideLossy(f.followUp ? f.followUpDays : "0"));
  h.SetText(L"ReComment1", GbkToWideLossy(f.followUpComment));
  Select(h, L"OpShaitu", f.pictureReview);
  // Recomputes the preview and applies the special-price control rules to the copied values.
  UpdatePreview();
}

void CPublishPage::setRegionMask(const std::string& mask) {
  regionMask_ = mask;
  // The label text comes from RegionRequirementText, so label and mask cannot disagree as long as
  // every change goes through this setter.
  host().SetText(L"Lbl0Addr", W(RegionRequirementText(mask)));
}

// ---- Life cycle ----

void CPublishPage::OnCreate() {
  const struct {
    const wchar_t* name;
    const wchar_t* tip;
  } tips[] = {
      {L"Op0Link", L"选中后小号和买家间隔针对商家平台账号而言，不选则针对卖家单个店铺而言(多个店铺时可能会匹配到同一刷手或者小号)"},
      {L"ComboConnCount", L"2链接将增加2块佣金"},
      {L"EdTotalMoney", L"本金超过(等于)一次200浮动佣金增加1块，如199加0,200加1,400加2"},
      {L"Ed0Yongjin", L"冻结最大基本佣金，实际扣费以匹配到的小号等级为准"},
      {L"Ed0YongjinFloat", L"浮动佣金跟本金，平台垫付，浏览时长相关"},
  };
  for (const auto& t : tips) {
    // Tips are set only on controls the layout actually has.
    if (CControlUI* control = host().Find(t.name)) control->SetToolTip(t.tip);
  }
  host().SetVisible(L"BtnCancelPublish", false);
  // The page starts in the non-jd level table; SetPublishLater(false) leaves the later-time edit
  // disabled.
  FillLevelCombos(false);
  SetPublishLater(false);
}

void CPublishPage::OnSessionData(const InitRcv&) {
  // The level items include the account's surcharge for the current mode, which new session data
  // may have changed, so the combos are rebuilt.
  FillLevelCombos(jdMode_);
  // A publish sent since the loss is still answered (发布 stays disabled until then); one from
  // before it is not: it was not sent again, and the server may or may not have taken it.
  const bool lost = !publishes_.TakeLost().empty();
  if (lost) pendingFollowUpComment_.clear();  // without the set's id it cannot be sent
  // awaitingTaskSets_ still true means the previous list query was lost with the connection too,
  // so it is asked again. The box below is shown only for a fresh loss, so the merchant is told
  // once.
  if (lost || awaitingTaskSets_) ShowTaskSetsAfterLoss();
  UpdatePublishButton();
  if (lost) {
    Show("网络连接中断过，刚才发布的任务可能已经发布成功，也可能没有发布。正在刷新任务集列表，"
         "请先在列表中查看，再决定是否重新发布。");
  }
}

// Unanswered publishes become lost here; the next OnSessionData collects them through TakeLost.
void CPublishPage::OnConnectionLost() { publishes_.ConnectionLost(); }

// The task-set list shows whether the lost publish went through; 发布 waits for it (asked again
// when that query was lost with a connection too).
void CPublishPage::ShowTaskSetsAfterLoss() {
  auto* sets = host().Controller<CTaskSetsPage>();
  // Without a task-sets page nothing can end the wait, so the flag stays false and 发布 is not
  // locked for good.
  awaitingTaskSets_ = sets != nullptr;
  if (!sets) return;
  host().SelectPage(kPageTaskSets);
  sets->Query();
}

void CPublishPage::UpdatePublishButton() {
  // Disabled while a publish is unanswered or the task-set list is awaited. The text changes only
  // for the first case, so after a loss the button reads 发布 but stays disabled.
  host().SetEnabled(L"BtnPublish", publishes_.empty() && !awaitingTaskSets_);
  host().SetText(L"BtnPublish", publishes_.empty() ? L"发布" : L"发布中……");
}

// Both level combos are emptied and refilled, and their selection reset to the platform default.
// Any earlier choice is lost, which is why FillFromTaskSet selects levels after the mode switch.
void CPublishPage::FillLevelCombos(bool jd) {
  const ShopPlatform platform = jd ? ShopPlatform::Jd : ShopPlatform::TaobaoTmall;
  const double addend = jd ? host().Account().surchargeJd : host().Account().surchargeTaobao;
  for (const wchar_t* name : {L"ComboSmallClass", L"ComboSmallClassMax"}) {
    CComboUI* combo = ComboOf(host(), name);
    if (!combo) continue;
    combo->RemoveAll();
    for (const std::string& item : WorkerLevelItems(platform, addend)) {
      auto* element = new CListLabelElementUI;
      element->SetText(W(item.c_str()));
      combo->Add(element);
    }
    combo->SelectItem(DefaultWorkerLevel(platform));
  }
}

// ---- Notifications ----

bool CPublishPage::OnClick(const std::wstring& name, CControlUI&) {
  if (name == L"Op0CptOrder") return SetOrderType(kOrderPc), true;
  if (name == L"Op0LongOrder") return SetOrderType(kOrderRemote), true;
  if (name == L"Op0TelOrder") return SetOrderType(kOrderPhone), true;
  if (name == L"Op0Now") return SetPublishLater(false), true;
  if (name == L"Op0Later") return SetPublishLater(true), true;
  if (name == L"BtnChooseAddr") return ChooseRegions(), true;
  if (name == L"BtnPublish") return Publish(), true;
  for (int i = 0; i < 2; ++i) {
    // Product picture buttons map to indices 0 and 1, review picture buttons to 0 through 4.
    if (name == kProductPictureButtons[i]) return CapturePicture(i), true;
  }
  for (int i = 0; i < 5; ++i) {
    if (name == kReviewPictureButtons[i]) return ChooseReviewPicture(i), true;
  }
  return false;
}

bool CPublishPage::OnSelectChanged(const std::wstring& name, CControlUI& sender) {
  if (name != L"OpZhuiping") return false;
  auto* option = static_cast<COptionUI*>(sender.GetInterface(L"Option"));
  // A missing option interface reads as deselected, which clears and disables the follow-up
  // fields.
  OnFollowUpChanged(option && option->IsSelected());
  return true;
}

bool CPublishPage::OnItemSelect(const std::wstring& name, CControlUI& sender, int) {
  // The mode follows the chosen item's text, not its index; any other text leaves the current mode
  // in place.
  if (name != L"ComboStoreType") return false;
  auto* combo = static_cast<CComboUI*>(sender.GetInterface(L"Combo"));
  const std::wstring text = combo ? combo->GetText() : L"";
  if (text == L"淘宝" || text == L"天猫") SetStoreMode(false);
  if (text == L"京东") SetStoreMode(true);
  return true;
}

void CPublishPage::OnTimer(UINT id) {
  // Ticks while another page shows are ignored, so the preview catches up on the first tick after
  // returning.
  if (id == kTimerPreview && host().CurrentPage() == kPagePublish) UpdatePreview();
}

std::vector<unsigned> CPublishPage::Replies() const { return {kPublishReply, kTaskSetsReply}; }

void CPublishPage::OnReply(unsigned n, const NetMsgBase& message) {
  // Any other message type arriving in the publish slot is ignored.
  if (n == kPublishReply && message.msgType == PublishTaskRcv::kType)
    OnPublishResult(static_cast<const PublishTaskRcv&>(message));
  // The list's content is not inspected; its arrival alone ends the wait. A list answer that comes
  // while no wait is pending changes nothing.
  if (n == kTaskSetsReply && awaitingTaskSets_) {
    awaitingTaskSets_ = false;
    UpdatePublishButton();
  }
}

// ---- Form rules ----

void CPublishPage::SetOrderType(int type) {
  PageHost& h = host();
  orderType_ = type;
  const bool phone = type == kOrderPhone;
  for (int i = 3; i < 5; ++i) {
    if (phone) {
      SelectIndex(h, kBabyTimes[i], 0);
      Select(h, kCollect[i], false);
    }
    h.SetEnabled(kBabyTimes[i], !phone);
    h.SetEnabled(kCollect[i], !phone);
  }
  if (type == kOrderRemote) h.SetText(L"EdTotalMoney", L"0");
  h.SetEnabled(L"EdTotalMoney", type != kOrderRemote);
}

void CPublishPage::SetPublishLater(bool later) {
  host().SetEnabled(L"Ed0LaterTime", later);
  // Turning later on writes the current local time as a starting value. Turning it off leaves the
  // text, but Publish uses laterTime only while later is selected.
  if (later) host().SetText(L"Ed0LaterTime", W(FormatLocalTime(ToLocalTime(host().Services().Now())).c_str()));
}

// In jd mode, real name is cleared and locked, registration time is fixed at "0", and sex is reset
// and locked. The default combo items differ by mode; for example, the store-count combo goes to
// item 0 in jd mode and item 2 otherwise. The labels switch wording and the level combos are
// rebuilt for the matching platform.
void CPublishPage::SetStoreMode(bool jd) {
  PageHost& h = host();
  jdMode_ = jd;
  Select(h, L"OpTrueName", !jd);
  h.SetEnabled(L"OpTrueName", !jd);
  h.SetText(L"EdRegTime", jd ? L"0" : L"3");
  h.SetEnabled(L"EdRegTime", !jd);
  SelectIndex(h, L"ComboSex", 0);
  h.SetEnabled(L"ComboSex", !jd);
  SelectIndex(h, L"Combo0StoreCount", jd ? 0 : 2);
  SelectIndex(h, L"Combo0Baby1Time", jd ? 2 : 3);
  SelectIndex(h, L"Combo0Baby2Time", jd ? 1 : 2);
  SelectIndex(h, L"Combo0Baby3Time", jd ? 1 : 2);
  h.SetText(L"LblStoreName", jd ? L"店铺名称：" : L"卖家旺旺号：");
  for (int i = 0; i < 5; ++i) {
    wchar_t text[32];
    // The formatted label fits the 32-character buffer; swprintf truncates rather than overruns.
    swprintf(text, 32, jd ? L"关注%d号商品" : L"收藏%d号宝贝", i + 1);
    h.SetText(kCollectLabels[i], text);
  }
  h.SetText(L"LblStoreSC", jd ? L"关注店铺" : L"收藏店铺");
  FillLevelCombos(jd);
}

void CPublishPage::OnFollowUpChanged(bool selected) {
  PageHost& h = host();
  // Turning follow-up off clears the days to "0" and the comment, and disables both, so nothing
  // stale is read or sent.
  if (!selected) {
    h.SetText(L"EdtZhuiDate", L"0");
    h.SetEnabled(L"EdtZhuiDate", false);
    h.SetText(L"ReComment1", L"");
    h.SetEnabled(L"ReComment1", false);
    return;
  }
  h.SetEnabled(L"EdtZhuiDate", true);
  const LocalTime now = ToLocalTime(h.Services().Now());
  char today[16];
  // Fixed-width, zero-padded "YYYY-MM-DD" text sorts like the date it shows, so the string
  // comparison below orders dates correctly.
  std::snprintf(today, sizeof today, "%4d-%.2d-%.2d", now.year, now.month, now.day);
  if (std::string(today) <= "2016-04-10") {
    h.Box(L"可以要求刷手追评，但单独给追评评语功能在4月10号后才可以使用", L"提示");
    h.SetEnabled(L"ReComment1", false);
  } else {
    h.SetEnabled(L"ReComment1", true);
  }
}

void CPublishPage::ChooseRegions() {
  std::string mask = regionMask_;
  // ChooseProvinces works on a copy. Its dialog runs its own message loop, during which the page
  // may be torn down, so the mask is applied only if the window is still open.
  ChooseProvinces(host().Window(), mask, true);
  if (host().Closing()) return;  // the window is going (a forced logout arrived meanwhile)
  setRegionMask(mask);
}

// Amounts held in yuan become cents; any that cannot be converted count as 0.
PublishAccount CPublishPage::Account() const {
  const AccountState& a = host().Account();
  PublishAccount account;
  account.userId = host().Services().UserId();
  account.accountName = a.accountName;
  account.creditPoints = a.creditPoints;
  account.realNameFlag = a.realNameFlag;
  account.phoneVerified = a.phoneVerified;
  account.balanceCents = CentsFromYuan(a.balance).value_or(0);
  account.addendTaobaoCents = CentsFromYuan(a.surchargeTaobao).value_or(0);
  account.addendJdCents = CentsFromYuan(a.surchargeJd).value_or(0);
  return account;
}

void CPublishPage::UpdatePreview() {
  PageHost& h = host();
  // With special price on, the list-price field is enabled and hesitation cleared. With it off,
  // "0" is written before the form is read. Either way, ComputePreview sees the controls after
  // these rules.
  if (Selected(h, L"OpNeedSH")) {
    h.SetEnabled(L"EdOldMoney", true);
    h.SetText(L"LblMoneyName", L"鹬鹬特价优惠多少：");
    Select(h, L"Op0Jiujie", false);
  } else {
    h.SetText(L"EdOldMoney", L"0");
    h.SetEnabled(L"EdOldMoney", false);
    h.SetText(L"LblMoneyName", L"单个任务本金：");
  }
  // The preview is computed from the same ReadForm and Account that Publish uses, so what is shown
  // matches what the checks see.
  const CommissionPreview preview = ComputePreview(ReadForm(), Account());
  h.SetText(L"Ed0Yongjin", Money(preview.base));
  h.SetText(L"Ed0YongjinFloat", Money(preview.floating));
  h.SetText(L"EdHeji", Money(preview.total));
}

// Shows a box under the page's window; the caption defaults to the prompt caption.
void CPublishPage::Show(const char* utf8, const wchar_t* caption) { host().Box(W(utf8).c_str(), caption); }

// ---- Publishing ----

void CPublishPage::Publish() {
  if (!publishes_.empty() || awaitingTaskSets_) return;  // one click, at most one task set
  PageHost& h = host();
  UpdatePreview();  // the special-price switch also clears hesitation; the checks see that
  PublishForm form = ReadForm();
  PublishAccount account = Account();
  std::string now = FormatLocalTime(ToLocalTime(h.Services().Now()));
  PublishCheckFailure failure = CheckPublishForm(form, account, now);
  // A nonzero number means a check failed; only the first failure's message is shown, and nothing
  // is sent.
  if (failure.number != 0) return Show(failure.message);

  // showIntroducer may be empty, and then the publish goes on without it.
  if (!h.Account().hasReferrer && showIntroducer) {
    showIntroducer();
    // The introducer window runs a message loop: the window may be going, and the form or the
    // account (a money push, a copied task set) may have changed; what is sent is checked again.
    if (h.Closing()) return;
    form = ReadForm();
    account = Account();
    now = FormatLocalTime(ToLocalTime(h.Services().Now()));
    failure = CheckPublishForm(form, account, now);
    if (failure.number != 0) return Show(failure.message);
  }

  // A review picture that cannot be read stops the publish before anything is enqueued.
  if (form.pictureReview && !SendReviewPictures()) return;
  auto message = std::make_unique<PublishTaskShaituSnd>(
      BuildPublishMessage(form, account, form.later ? form.laterTime : now, pictures_));
  message->userId = h.Services().UserId();
  // Kept until the answer arrives, because the follow-up comment needs the set id from the reply.
  // Quotes are removed the same way as in the other texts.
  pendingFollowUpComment_ = form.followUp ? WithoutQuotes(form.followUpComment) : std::string();
  // Chooses between the plain success text and the text that also asks for repayment.
  pendingPlatformAdvance_ = form.platformAdvance;
  // On an enqueue failure nothing is marked as sent, so 发布 stays usable.
  if (!h.Services().Enqueue(std::move(message))) return Show("系统错误");
  publishes_.Sent(true);
  UpdatePublishButton();
}

void CPublishPage::OnPublishResult(const PublishTaskRcv& reply) {
  PageHost& h = host();
  // Answered first, so 发布 is enabled again whatever the result was.
  publishes_.Answered();
  UpdatePublishButton();
  const ResultText text = PublishResultText(reply.result, pendingPlatformAdvance_);
  if (reply.result == 0) {
    // Sent only on success and only when a comment was typed, tied to the set id the server just
    // returned.
    if (!pendingFollowUpComment_.empty()) {
      auto comment = std::make_unique<ZhuipingCSnd>();
      comment->userId = h.Services().UserId();
      comment->setId = reply.setId;
      comment->text = pendingFollowUpComment_;
      h.Services().Enqueue(std::move(comment));
    }
    // A published set used them up; after a refusal they stay so the merchant can correct the
    // form and publish again without choosing the pictures anew.
    h.SetText(L"Ed0AgainSmall", L"");
    ClearReviewPictures();
  }
  // Cleared on every outcome, so a later answer cannot send a comment that belongs to an earlier
  // publish.
  pendingFollowUpComment_.clear();
  Show(text.text, W(text.caption).c_str());
}

}  // namespace yy::client
