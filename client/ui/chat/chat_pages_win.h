// The task chat windows: created from a task's detail (one per task, registered with the main
// window), kept for the session, and handed their task's replies. Replies that carry no task id
// (the remark's and the monitor request's) are matched with their requests in the order sent.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "client/ui/chat/chat_wnd_win.h"
#include "client/ui/common/awaited_answers.h"
#include "client/ui/frame/page_controller_win.h"

namespace yy::client {

class CChatPages : public PageController {
 public:
  explicit CChatPages(PageHost& host) : PageController(host) {}
  ~CChatPages() override;

  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnConnectionLost() override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  // The window of a task, or null.
  CChatWnd* Window(int32_t taskId) const;
  size_t windowCount() const { return windows_.size(); }

  // Called by the windows for the requests whose answers carry no task id.
  void RemarkSent(int32_t taskId, const std::string& gbk) { remarks_.Sent({taskId, gbk}); }
  void MonitorAsked(int32_t taskId) { monitors_.Sent(taskId); }

 private:
  void OpenDetail(const protocol::QueryTaskDetailRcv& detail);
  void OnRecord(const protocol::QueryChatRcdRcv& reply);
  void OnRemarkAnswer(uint8_t result);
  void OnMonitorAnswer(uint8_t result);
  void Forget(int32_t taskId);

  std::map<int32_t, std::unique_ptr<CChatWnd>> windows_;
  // Sent, not yet answered, oldest first; those lost with a connection are forgotten when the next
  // session starts, so that later answers meet their own requests.
  AwaitedAnswers<std::pair<int32_t, std::string>> remarks_;
  AwaitedAnswers<int32_t> monitors_;
};

}  // namespace yy::client
