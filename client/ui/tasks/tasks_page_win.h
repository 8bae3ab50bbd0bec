// Page 4: single tasks, with their filters; a task id opens the task's chat, the seller id and
// the worker account are copied.
#pragma once

#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/record_list_win.h"

namespace yy::client {

class CTasksPage : public PageController {
 public:
  using PageController::PageController;

  void OnCreate() override;
  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnFirstVisit(int page) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnListLink(const std::wstring& list, int row, int link) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;
  void OnTaskStatusChanged(const protocol::UpdateTaskStatusSnd& message) override;

  // Sends the query of the filters as they are.
  void Query();
  // The tasks of one set: the filters reset to that set, the query sent, page 4 shown.
  void ShowSet(int32_t setId);

 private:
  void Fill(const protocol::QueryTaskRcv& reply);

  // What a row's links act on (a long list keeps no more of each task than that).
  struct TaskLinks {
    int32_t taskId = 0;
    std::string sellerId;       // GBK
    std::string workerAccount;  // GBK
  };
  RecordList<TaskLinks> list_;
  unsigned queriesSent_ = 0;
};

}  // namespace yy::client
