// Page 0: the publish form. Reads the form into a PublishForm, keeps the commission preview
// current (timer 1 while the page shows), runs the checks, uploads the review pictures, sends
// the publication and shows the server's answer. Other pages copy a task set in through
// FillFromTaskSet.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "client/ui/common/awaited_answers.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/publish/publish_form.h"
#include "client/ui/publish/publish_message.h"

namespace yy::client {

inline constexpr const wchar_t* kProductPictureButtons[2] = {L"BtnPic1", L"BtnPic2"};
inline constexpr const wchar_t* kReviewPictureButtons[5] = {L"BtnZhui1", L"BtnZhui2", L"BtnZhui3", L"BtnZhui4",
                                                            L"BtnZhui5"};

class CPublishPage : public PageController {
 public:
  explicit CPublishPage(PageHost& host);

  // Shown modally before a publish while the merchant has no introducer on record; its outcome
  // does not stop the publish. Empty until the referral window is wired in.
  std::function<void()> showIntroducer;

  // Puts a task set's conditions into the form (the store type switch runs first, so its
  // defaults do not overwrite what is copied). Pictures and review pictures are not copied.
  void FillFromTaskSet(const PublishForm& form);

  // The form as the controls hold it now.
  PublishForm ReadForm() const;

  // Captures product picture 1 or 2 (index 0 or 1), as BtnPic1/BtnPic2 do.
  void CapturePicture(int index);
  // Chooses review picture 1..5 (index 0..4), as BtnZhui1...BtnZhui5 do.
  void ChooseReviewPicture(int index);

  const std::array<ProductPicture, 2>& productPictures() const { return pictures_; }
  const std::array<std::string, 5>& reviewPictures() const { return reviewPictures_; }
  const std::string& regionMask() const { return regionMask_; }
  void setRegionMask(const std::string& mask);
  // A copied task set's product pictures: the names it was published with (plain names, empty
  // for none), shown from the picture folder. Their bytes are not read again: the server has them.
  void TakeCopiedPictures(const std::string& picture1Name, const std::string& picture2Name);

  void OnCreate() override;
  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnConnectionLost() override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnSelectChanged(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnItemSelect(const std::wstring& name, DuiLib::CControlUI& sender, int item) override;
  void OnTimer(UINT id) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  // Recomputes the preview now (the timer does it every second while page 0 shows).
  void UpdatePreview();

 private:
  void SetOrderType(int type);
  void SetPublishLater(bool later);
  void SetStoreMode(bool jd);
  void FillLevelCombos(bool jd);
  void OnFollowUpChanged(bool selected);
  void ChooseRegions();
  void Publish();
  bool SendReviewPictures();
  void ClearReviewPictures();
  void OnPublishResult(const protocol::PublishTaskRcv& reply);
  void ShowTaskSetsAfterLoss();
  void UpdatePublishButton();
  PublishAccount Account() const;
  void Show(const char* utf8, const wchar_t* caption = L"提示");

  std::array<ProductPicture, 2> pictures_;
  std::array<std::string, 5> reviewPictures_;
  std::string regionMask_;
  int orderType_ = kOrderPc;
  bool jdMode_ = false;
  // What the publish in flight needs when its answer comes.
  std::string pendingFollowUpComment_;
  bool pendingPlatformAdvance_ = false;
  // One click publishes at most one task set: 发布 stays disabled while a publish is unanswered,
  // and after a publish whose answer was lost with the connection, until the task-set list shows
  // whether it went through.
  AwaitedAnswers<bool> publishes_;
  bool awaitingTaskSets_ = false;
};

}  // namespace yy::client
