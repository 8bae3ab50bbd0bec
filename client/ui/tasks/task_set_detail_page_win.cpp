/*
 * Shows one task set read-only, fetched in three steps. Ask sends the detail query. When the
 * answer to the newest request arrives, OnDetail fills the controls, clears the review controls
 * and asks for the review info. If that info reports a follow-up review, OnReview asks for the
 * follow-up text. Each reply pops the set id at the front of its own queue and is dropped unless
 * that id is setId_, so a late answer for an earlier set never overwrites the set on screen.
 * Copying to the publish form and showing the region both read detail_, which exists only once a
 * detail has been shown.
 */
#include "client/ui/tasks/task_set_detail_page_win.h"

#include <algorithm>

#include "client/ui/address/choose_addr_wnd_win.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/tasks/task_controls_win.h"
#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"

namespace yy::client {

using namespace yy::protocol;

namespace {
// Reply numbers listed in Replies; OnReply casts the message by this number, so each number must
// stay tied to its reply type.
constexpr unsigned kDetailReply = 10;
constexpr unsigned kReviewReply = 54;
constexpr unsigned kFollowUpReply = 55;

// One button per entry of ReviewState::pictures, matched by index; ShowReview counts up to
// pictures.size(), so both must stay at five.
const wchar_t* const kReviewButtons[] = {L"Btn5Zhui1", L"Btn5Zhui2", L"Btn5Zhui3", L"Btn5Zhui4", L"Btn5Zhui5"};

// Returns null when the control is missing or does not answer to the Button interface.
DuiLib::CButtonUI* FindButton(PageHost& host, const wchar_t* name) {
  DuiLib::CControlUI* control = host.Find(name);
  return control ? static_cast<DuiLib::CButtonUI*>(control->GetInterface(L"Button")) : nullptr;
}
}  // namespace

std::vector<unsigned> CTaskSetDetailPage::Replies() const { return {kDetailReply, kReviewReply, kFollowUpReply}; }

void CTaskSetDetailPage::OnReply(unsigned n, const NetMsgBase& message) {
  if (n == kDetailReply) OnDetail(static_cast<const QueryTaskSetDetailRcv&>(message));
  if (n == kReviewReply) OnReview(static_cast<const QueryShaituInfoRcv&>(message));
  if (n == kFollowUpReply) OnFollowUpText(static_cast<const QueryZhuiPingCRcv&>(message));
}

// A request that cannot be enqueued is not recorded, so no answer is waited for. The current page
// is noted so that the answer can later decide whether to switch pages.
void CTaskSetDetailPage::Ask(int32_t setId) {
  auto query = std::make_unique<QueryTaskSetDetailSnd>();
  query->userId = host().Services().UserId();
  query->setId = setId;
  if (!host().Services().Enqueue(std::move(query))) return;
  detailsAsked_.push_back(setId);
  askedFromPage_ = host().CurrentPage();
}

void CTaskSetDetailPage::OnSessionData(const InitRcv&) {
  // Answers asked for in an earlier session never come.
  detailsAsked_.clear();
  reviewsAsked_.clear();
  followUpsAsked_.clear();
  // With no set shown in the new session, both level combos go back to the Taobao table and its
  // default level.
  RefillLevels(ShopPlatform::TaobaoTmall);
  for (const wchar_t* name : {L"Combo5SmallClass", L"Combo5SmallClassMax"}) {
    SelectComboItem(host(), name, DefaultWorkerLevel(ShopPlatform::TaobaoTmall), false);
  }
}

// Returns true only for its own two buttons, so other clicks are left to other handlers.
bool CTaskSetDetailPage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn5Copy") {
    CopyToPublishForm();
  } else if (name == L"Btn5ShowAddr") {
    ShowRegionReadOnly();
  } else {
    return false;
  }
  return true;
}

void CTaskSetDetailPage::OnDetail(const QueryTaskSetDetailRcv& reply) {
  // Answers come in order and name their set: the requests up to this one's are done (an
  // earlier one without an answer never gets one). An answer while a newer request waits is
  // dropped, and so is one nobody asked for (a duplicate, or one that overtook a newer one).
  if (reply.result != 0) {
    // A failed answer does not name its set, so the oldest request is counted as answered. The
    // error shows only when no other request still waits.
    if (!detailsAsked_.empty()) detailsAsked_.pop_front();
    if (detailsAsked_.empty()) host().Box(L"查询任务集详情失败", L"");
    return;
  }
  // Example: sets 5 and 7 are asked. Set 5's answer removes 5, and 7 still waits, so nothing is
  // shown. Set 7's answer empties the queue and is shown.
  const auto it = std::find(detailsAsked_.begin(), detailsAsked_.end(), reply.setId);
  if (it == detailsAsked_.end()) return;
  detailsAsked_.erase(detailsAsked_.begin(), it + 1);
  if (!detailsAsked_.empty()) return;
  auto query = std::make_unique<QueryShaituInfoSnd>();
  query->userId = host().Services().UserId();
  query->setId = reply.setId;
  // Task id 0 asks for the whole set. OnReview drops replies with a nonzero forTaskId, which
  // belong to chat windows.
  query->taskId = 0;
  if (host().Services().Enqueue(std::move(query))) reviewsAsked_.push_back(reply.setId);
  // Set before any review reply can arrive, so that OnReview and OnFollowUpText accept only this
  // set's answers.
  setId_ = reply.setId;
  // A late answer does not take the merchant away from the page they moved to.
  if (host().CurrentPage() == askedFromPage_ || host().CurrentPage() == kPageTaskSetDetail) {
    host().SelectPage(kPageTaskSetDetail);
  }

  const DetailView view = DetailViewOf(reply);
  // The levels are refilled before the items are applied, because the level indexes select from
  // the table of this set's platform.
  RefillLevels(view.levels);
  ApplyItems(host(), view.items, false);
  ApplyOptions(host(), view.options, false);
  ApplyTexts(host(), view.texts);
  ShowProductPicture(L"Btn5Pic1", view.picture1);
  ShowProductPicture(L"Btn5Pic2", view.picture2);
  // The review controls belong to this set only: nothing of the previous set stays until the
  // review reply arrives.
  review_ = ReviewState{};
  ShowReview();
  // Stored last; CopyToPublishForm and ShowRegionReadOnly do nothing until this is set.
  detail_ = reply;
}

void CTaskSetDetailPage::RefillLevels(ShopPlatform platform) {
  const AccountState& account = host().Account();
  // A Jd set adds the account's JD surcharge to each level; any other platform adds the Taobao
  // surcharge.
  const double addend = platform == ShopPlatform::Jd ? account.surchargeJd : account.surchargeTaobao;
  for (const wchar_t* name : {L"Combo5SmallClass", L"Combo5SmallClassMax"}) {
    DuiLib::CComboUI* combo = FindCombo(host(), name);
    if (!combo) continue;
    combo->RemoveAll();
    for (const std::string& item : WorkerLevelItems(platform, addend)) {
      auto* element = new DuiLib::CListLabelElementUI();
      element->SetText(WideUtf8(item));
      combo->Add(element);
    }
  }
}

void CTaskSetDetailPage::RequestIfMissing(const std::string& name) {
  const std::string relative = TaskPicturePath(name);
  if (relative.empty()) return;  // no picture, or a name that must not become a path
  const DWORD attributes = GetFileAttributesW(PictureAbsolute(host().Services().ProgramFolder(), relative).c_str());
  // A directory with the picture's name counts as missing.
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  auto download = std::make_unique<DownloadPicSnd>();
  download->userId = host().Services().UserId();
  download->pictureName = name;
  download->viewerFlag = 0;
  // DownloadOnMainChannel decides whether the download goes on the main queue or the picture
  // queue.
  if (DownloadOnMainChannel(name)) {
    host().Services().Enqueue(std::move(download));
  } else {
    host().Services().EnqueuePicture(std::move(download));
  }
}

void CTaskSetDetailPage::ShowProductPicture(const wchar_t* button, const std::string& name) {
  const std::string relative = TaskPicturePath(name);
  if (DuiLib::CButtonUI* control = FindButton(host(), button)) {
    // The image path is set even before the file exists, and an empty path clears the button.
    control->SetNormalImage(relative.empty() ? L"" : PictureAbsolute(host().Services().ProgramFolder(), relative));
  }
  RequestIfMissing(name);
}

void CTaskSetDetailPage::OnReview(const QueryShaituInfoRcv& reply) {
  if (reply.forTaskId != 0 || reviewsAsked_.empty()) return;  // a chat window's, or nobody's
  const int32_t setId = reviewsAsked_.front();
  // Popped before the result is checked, so that a failed reply still keeps the queue in step with
  // the requests.
  reviewsAsked_.pop_front();
  if (setId != setId_) return;  // an earlier set's: another set shows now
  if (reply.result != 0) {
    host().Box(L"查询是否晒图信息失败", L"提示");
    return;
  }
  review_ = ReviewStateOf(reply);
  // The follow-up text is asked for only when the set has a follow-up review; otherwise it stays
  // empty.
  if (review_.followUpReview) {
    auto query = std::make_unique<QueryZhuiPingCSnd>();
    query->userId = host().Services().UserId();
    query->setId = setId_;
    query->reserved = 0;
    if (host().Services().Enqueue(std::move(query))) followUpsAsked_.push_back(setId_);
  }
  ShowReview();
}

void CTaskSetDetailPage::OnFollowUpText(const QueryZhuiPingCRcv& reply) {
  if (followUpsAsked_.empty()) return;
  const int32_t setId = followUpsAsked_.front();
  followUpsAsked_.pop_front();
  if (setId != setId_) return;
  if (reply.result != 0) {
    host().Box(L"查询追评评语失败", L"");
    return;
  }
  review_.followUpText = reply.text;
  ShowReview();
}

void CTaskSetDetailPage::ShowReview() {
  ApplyOptions(host(), ReviewOptions(review_), false);
  ApplyTexts(host(), ReviewTexts(review_));
  for (size_t i = 0; i < review_.pictures.size(); ++i) {
    DuiLib::CButtonUI* button = FindButton(host(), kReviewButtons[i]);
    if (!button) continue;
    const std::string& name = review_.pictures[i];
    const std::string relative = TaskPicturePath(name);
    button->SetNormalImage(relative.empty() ? L"" : PictureAbsolute(host().Services().ProgramFolder(), relative));
    // An empty slot shows "加图" instead of a picture.
    button->SetText(name.empty() ? L"加图" : L"");
  }
}

void CTaskSetDetailPage::CopyToPublishForm() {
  if (!detail_) return;  // nothing shown yet
  // The form is built before navigating, from the detail and the review as they stand. If the
  // follow-up text has not arrived yet, the copy has none.
  const PublishForm form = PublishFormOf(*detail_, review_);
  host().Navigate(kPagePublish);
  auto* publish = host().Controller<CPublishPage>();
  if (!publish) return;
  publish->FillFromTaskSet(form);
  publish->TakeCopiedPictures(form.picture1Name, form.picture2Name);
  // Asked for after the publish page has taken the names, so that it can show the pictures once
  // they are downloaded.
  RequestIfMissing(form.picture1Name);
  RequestIfMissing(form.picture2Name);
}

void CTaskSetDetailPage::ShowRegionReadOnly() {
  if (!detail_) return;
  std::string mask = detail_->regionMask;  // the chooser only shows it
  ChooseProvinces(host().Window(), mask, false);
}

}  // namespace yy::client
