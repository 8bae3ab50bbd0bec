// Page 1: the merchant's task sets, with their filters, links and cancelling.
#pragma once

#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/record_list_win.h"

namespace yy::client {

class CTaskSetsPage : public PageController {
 public:
  using PageController::PageController;

  void OnCreate() override;
  void OnFirstVisit(int page) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnListLink(const std::wstring& list, int row, int link) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;
  void OnTaskStatusChanged(const protocol::UpdateTaskStatusSnd& message) override;

  // Empties the list and sends the query of the filters as they are.
  void Query();

 private:
  void Fill(const protocol::QueryTaskSetRcv& reply);
  void Cancel(const protocol::TaskSetRecord& set);
  void OnCancelled(const protocol::CancelPublishTaskRcv& reply);

  RecordList<protocol::TaskSetRecord> list_;
};

}  // namespace yy::client
