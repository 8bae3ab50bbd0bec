/*
 * Drives the single-task page. Query reads six filter controls, sends a task query and counts it.
 * Reply 8 goes through OnReply to Fill, which rebuilds the rows and keeps, per row, only the ids
 * its links need. ShowSet resets the filters to one set and navigates here. OnListLink turns a row
 * link into a detail request or a clipboard copy. A task status change queries again only while
 * this page is shown.
 */
#include "client/ui/tasks/tasks_page_win.h"

#include <cstdio>

#include "client/ui/tasks/task_controls_win.h"
#include "client/ui/frame/tip_wnd_win.h"

namespace yy::client {

using namespace yy::protocol;

namespace {
constexpr unsigned kQueryTaskReply = 8;

// If the edit's text fails to convert to UTF-8, the filter value becomes empty instead of the
// query being dropped.
std::string Utf8Text(PageHost& host, const wchar_t* name) { return WideToUtf8(host.Text(name)).value_or(""); }
}  // namespace

void CTasksPage::OnCreate() { list_.Attach(host().PaintManager(), L"tasklist"); }

void CTasksPage::OnSessionData(const InitRcv& reply) {
  wchar_t date[32];
  // The 32-character buffer bounds the output. For example, 2016, 5 and 20 give "2016-05-20",
  // which becomes the date filter.
  swprintf(date, 32, L"%04d-%02d-%02d", reply.serverYear, reply.serverMonth, reply.serverDay);
  host().SetText(L"Ed4Date", date);
}

void CTasksPage::OnFirstVisit(int page) {
  if (page == kPageTasks) Query();
}

bool CTasksPage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name != L"Btn4QueryTask") return false;
  Query();
  return true;
}

void CTasksPage::Query() {
  TaskFilter filter;
  filter.statusIndex = ComboIndex(host(), L"Combo4Status");
  filter.typeIndex = ComboIndex(host(), L"ComboUI4Type");
  filter.shopName = Utf8Text(host(), L"Ed4StoreName");
  filter.workerAccount = Utf8Text(host(), L"Ed4SmallName");
  filter.setId = Utf8Text(host(), L"Ed4TaskSet");
  filter.date = Utf8Text(host(), L"Ed4Date");
  host().Services().Enqueue(TaskQuery(host().Services().UserId(), host().Account().accountName, filter));
  // The counter exists only so ShowSet can tell whether navigating already sent a query.
  ++queriesSent_;
}

void CTasksPage::ShowSet(int32_t setId) {
  SelectComboItem(host(), L"Combo4Status", 0, false);
  for (const wchar_t* edit : {L"Ed4StoreName", L"Ed4SmallName", L"Ed4Date"}) host().SetText(edit, L"");
  host().SetText(L"Ed4TaskSet", std::to_wstring(setId));
  // Clears the old rows at once, so the previous filter's tasks are not shown while the new answer
  // is pending.
  list_.Clear();
  // A first visit sends the query itself (with the filters just set); send it only once.
  const unsigned before = queriesSent_;
  host().Navigate(kPageTasks);
  // Suppose before is 3. On a first visit, Navigate runs OnFirstVisit, which queries and makes the
  // count 4, so nothing more is sent. On a later visit the count stays 3, so the query goes out
  // here.
  if (queriesSent_ == before) Query();
}

std::vector<unsigned> CTasksPage::Replies() const { return {kQueryTaskReply}; }

void CTasksPage::OnReply(unsigned n, const NetMsgBase& message) {
  if (n == kQueryTaskReply) Fill(static_cast<const QueryTaskRcv&>(message));
}

void CTasksPage::Fill(const QueryTaskRcv& reply) {
  if (reply.result != 0) {
    host().Box(L"查询任务信息失败", L"");
    return;
  }
  std::vector<RowCell> cells;  // kept from row to row: a long list fills without allocating per cell
  list_.Replace(reply.tasks.size(), [&](size_t i, std::vector<ListCell>& shown) {
    const TaskRecord& task = reply.tasks[i];
    TaskCellsInto(static_cast<int>(i), task, cells);
    ToListCellsInto(cells, shown);
    // This small record is all the row keeps. The rest of the task is used only to build the cells
    // and is not stored.
    return TaskLinks{task.taskId, task.sellerId, task.workerAccount};
  });
}

bool CTasksPage::OnListLink(const std::wstring& list, int row, int link) {
  if (list != L"tasklist") return false;
  const auto target = list_.Link(row, link);
  if (!target) return false;  // not a row of ours: nothing to act on
  const TaskLinks& task = *target->record;
  switch (target->action) {
    case kOpenTaskChat: {
      // The link only sends a detail query for the task id. Nothing is shown until the server's
      // reply arrives.
      auto query = std::make_unique<QueryTaskDetailSnd>();
      query->userId = host().Services().UserId();
      query->taskId = task.taskId;
      host().Services().Enqueue(std::move(query));
      break;
    }
    case kCopySellerId:
      // The stored ids are GBK, so they are widened before copying. The copy goes through the
      // services, which is where a test's FakeServices records it.
      CopyWithTip(host().Services(), GbkToWideLossy(task.sellerId));
      break;
    case kCopyWorkerAccount:
      CopyWithTip(host().Services(), GbkToWideLossy(task.workerAccount));
      break;
  }
  return true;
}

void CTasksPage::OnTaskStatusChanged(const UpdateTaskStatusSnd&) {
  // While another page is shown, the list keeps its old rows until this page is queried again.
  if (host().CurrentPage() == kPageTasks) Query();
}

}  // namespace yy::client
