/*
 * Routes server replies, by reply number, to the chat window of each task. The windows are owned
 * here through windows_, keyed by task id, and registered with the host. A successful task detail
 * opens a window or refreshes an existing one; on first opening it also queries the chat record
 * and review info. Replies for tasks without an open window are dropped. Pending remark and
 * screenshot requests are tracked in remarks_ and monitors_ so that answers can be matched to
 * them, including after a lost connection.
 */
#include "client/ui/chat/chat_pages_win.h"

#include <vector>

namespace yy::client {

using namespace yy::protocol;

namespace {
// Each reply number here is the one OnReply switches on.
enum : unsigned {
  kTaskDetail = 9, kChatRecord = 22, kAskMonitor = 29, kMonitorData = 30, kUserOnline = 34, kChangeSmall = 47,
  kTaskComment = 50, kShaituInfo = 54, kDownloadPic = 23,
};
}  // namespace

CChatPages::~CChatPages() {
  for (auto& [taskId, window] : windows_) {
    host().UnregisterChatWindow(taskId);
    // onDestroyed is cleared first, so destroying a window cannot call Forget and erase from
    // windows_ during this loop.
    window->onDestroyed = nullptr;
    if (IsWindow(window->GetHWND())) DestroyWindow(window->GetHWND());
  }
}

std::vector<unsigned> CChatPages::Replies() const {
  // 30 is subscribed, but it reaches only the default case.
  return {kTaskDetail, kChatRecord, kDownloadPic, kAskMonitor, kMonitorData, kUserOnline, kChangeSmall, kTaskComment,
          kShaituInfo};
}

CChatWnd* CChatPages::Window(int32_t taskId) const {
  auto it = windows_.find(taskId);
  return it == windows_.end() ? nullptr : it->second.get();
}

void CChatPages::OnReply(unsigned n, const NetMsgBase& message) {
  switch (n) {
    case kTaskDetail:
      // Each cast relies on the reply number matching the message type.
      return OpenDetail(static_cast<const QueryTaskDetailRcv&>(message));
    case kChatRecord:
      return OnRecord(static_cast<const QueryChatRcdRcv&>(message));
    case kAskMonitor:
      return OnMonitorAnswer(static_cast<const AskMonitorRcv&>(message).result);
    case kUserOnline: {
      const auto& reply = static_cast<const QueryUserOnlineRcv&>(message);
      if (CChatWnd* window = Window(reply.taskId)) window->OnlineState(reply.result);
      return;
    }
    case kChangeSmall: {
      const auto& reply = static_cast<const ChangeSmallRcv&>(message);
      CChatWnd* window = Window(reply.taskId);
      // The account changes only on success; a failed change is ignored silently.
      if (window && reply.result == 0) window->AccountChanged(reply.workerAccount);
      return;
    }
    case kTaskComment:
      return OnRemarkAnswer(static_cast<const AddTaskCommentRcv&>(message).result);
    case kDownloadPic: {
      // The picture viewers wrote it (they come first); a product picture it was may show now.
      const auto& reply = static_cast<const DownloadPicRcv&>(message);
      if (reply.result != 0) return;
      // Every open window is offered the picture, since any of them may be waiting for it.
      for (auto& [taskId, window] : windows_) window->PictureArrived(reply.pictureName);
      return;
    }
    case kShaituInfo: {
      // forTaskId 0 answers the task-set detail page; a task's id answers its chat window.
      const auto& reply = static_cast<const QueryShaituInfoRcv&>(message);
      // A reply for forTaskId 0, or for a task whose window is closed, is dropped here.
      CChatWnd* window = reply.forTaskId != 0 ? Window(reply.forTaskId) : nullptr;
      if (window) window->ReviewInfo(reply);
      return;
    }
    default:  // kMonitorData: the worker's screen is not shown by this client
      return;
  }
}

void CChatPages::OpenDetail(const QueryTaskDetailRcv& detail) {
  // On failure no window is opened and no queries are sent.
  if (detail.result != 0) {
    host().Box(L"查询任务详情失败", L"");
    return;
  }
  CChatWnd* window = Window(detail.taskId);
  if (!window) {
    auto created = std::make_unique<CChatWnd>(host(), *this, detail);
    // If creation fails, nothing is kept or registered, and no queries go out.
    if (!created->CreateChat()) return;
    window = created.get();
    // When the window is destroyed, Forget erases its entry, and that also deletes the CChatWnd
    // object.
    window->onDestroyed = [this](int32_t taskId) { Forget(taskId); };
    windows_[detail.taskId] = std::move(created);
    // The window is registered before the queries are queued, so their replies find it.
    host().RegisterChatWindow(detail.taskId, window);
    ClientServices& services = host().Services();
    auto record = std::make_unique<QueryChatRcdSnd>();
    record->userId = services.UserId();
    record->taskId = detail.taskId;
    services.Enqueue(std::move(record));
    auto review = std::make_unique<QueryShaituInfoSnd>();
    review->userId = services.UserId();
    review->setId = detail.setId;
    review->taskId = detail.taskId;
    services.Enqueue(std::move(review));
  }
  // An existing window takes the new detail without querying the record again.
  window->SetDetail(detail);
  window->ShowToFront();
}

void CChatPages::OnRecord(const QueryChatRcdRcv& reply) {
  if (reply.result != 0) {
    host().Box(L"查询聊天记录失败", L"");
    return;
  }
  // One reply may hold lines of several tasks. Grouping keeps each task's lines in reply order.
  // The pointers are valid only during this call.
  std::map<int32_t, std::vector<const ChatLine*>> byTask;
  for (const ChatLine& line : reply.lines) byTask[line.taskId].push_back(&line);
  for (const auto& [taskId, lines] : byTask) {
    if (CChatWnd* window = Window(taskId)) window->AppendLines(lines);
  }
}

void CChatPages::OnConnectionLost() {
  remarks_.ConnectionLost();
  monitors_.ConnectionLost();
}

// A remark whose answer was lost with the connection was not sent again: the task's detail shows
// whether it was saved. A lost screenshot request needs nothing: the window's online check
// enables 买家截屏 again.
void CChatPages::OnSessionData(const InitRcv&) {
  // Lost screenshot requests are simply dropped.
  monitors_.TakeLost();
  // A lost remark whose window has closed is forgotten. Each remark with an open window gets one
  // detail query and one notice.
  for (const auto& [taskId, text] : remarks_.TakeLost()) {
    CChatWnd* window = Window(taskId);
    if (!window) continue;
    auto query = std::make_unique<QueryTaskDetailSnd>();
    query->userId = host().Services().UserId();
    query->taskId = taskId;
    host().Services().Enqueue(std::move(query));
    DuiLib::UIMessageBox(window->GetHWND(), L"网络连接中断过，刚才的备注可能已经保存，也可能没有保存。正在刷新任务详情，请查看。",
                         L"提示", MB_OK);
  }
}

void CChatPages::OnRemarkAnswer(uint8_t result) {
  std::pair<int32_t, std::string> remark;
  // Answered reports false when no remark is waiting, and the answer is then ignored.
  if (!remarks_.Answered(&remark)) return;  // an answer nobody here asked for
  const auto& [taskId, text] = remark;
  CChatWnd* window = Window(taskId);
  // If the task's window has closed since the remark was sent, the message appears over the main
  // window.
  HWND owner = window ? window->GetHWND() : host().Window();
  if (result != 0) {
    DuiLib::UIMessageBox(owner, L"修改失败", L"错误", MB_OK);
    return;
  }
  if (window) window->RemarkSaved(text);
  DuiLib::UIMessageBox(owner, L"修改成功", L"提示", MB_OK);
}

void CChatPages::OnMonitorAnswer(uint8_t result) {
  int32_t taskId = 0;
  // With no request pending, taskId stays 0. The lookup then normally finds no window, and the
  // message goes over the main window.
  monitors_.Answered(&taskId);
  // The result is read as signed: 0..127 is success, and a byte such as 0xFF reads as −1 and shows
  // the failure.
  if (static_cast<int8_t>(result) >= 0) return;
  CChatWnd* window = Window(taskId);
  DuiLib::UIMessageBox(window ? window->GetHWND() : host().Window(), L"对方不在线或者任务结束，截屏失败", L"提示", MB_OK);
}

void CChatPages::Forget(int32_t taskId) {
  host().UnregisterChatWindow(taskId);
  // Erasing the entry destroys the owned CChatWnd object.
  windows_.erase(taskId);
}

}  // namespace yy::client
