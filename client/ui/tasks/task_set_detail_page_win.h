// Page 5: one task set's conditions, read-only, with its picture and follow-up review; the
// conditions can be copied into the publish form.
#pragma once

#include <deque>
#include <optional>

#include "client/ui/frame/page_controller_win.h"
#include "client/ui/tasks/task_rules.h"

namespace yy::client {

class CTaskSetDetailPage : public PageController {
 public:
  using PageController::PageController;

  // Asks for set `setId`'s detail (the task-set list's link). Only the answer to the last such
  // request is shown (answers nobody asked for are dropped), and it takes the merchant to this
  // page only while the page they asked from still shows.
  void Ask(int32_t setId);

  void OnSessionData(const protocol::InitRcv& reply) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  // The set shown, when one is.
  const protocol::QueryTaskSetDetailRcv* detail() const { return detail_ ? &*detail_ : nullptr; }

 private:
  void OnDetail(const protocol::QueryTaskSetDetailRcv& reply);
  void OnReview(const protocol::QueryShaituInfoRcv& reply);
  void OnFollowUpText(const protocol::QueryZhuiPingCRcv& reply);
  void ShowReview();
  void RefillLevels(ShopPlatform platform);
  // Shows a product picture on `button`, asking for the file when it is not there yet.
  void ShowProductPicture(const wchar_t* button, const std::string& name);
  // Asks for a picture that is not in the picture folder yet.
  void RequestIfMissing(const std::string& name);
  void CopyToPublishForm();
  void ShowRegionReadOnly();

  std::optional<protocol::QueryTaskSetDetailRcv> detail_;
  ReviewState review_;
  int32_t setId_ = 0;
  // The requests on their way, oldest first (the server answers in order): the set each asked
  // about. An answer is shown only when it is for the set shown and no newer request waits.
  std::deque<int32_t> detailsAsked_;
  int askedFromPage_ = -1;
  std::deque<int32_t> reviewsAsked_;
  std::deque<int32_t> followUpsAsked_;
};

}  // namespace yy::client
