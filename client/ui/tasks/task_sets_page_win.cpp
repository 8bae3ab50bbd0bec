#include "client/ui/tasks/task_sets_page_win.h"

#include "client/ui/tasks/task_controls_win.h"
#include "client/ui/tasks/task_set_detail_page_win.h"
#include "client/ui/tasks/tasks_page_win.h"

namespace yy::client {

using namespace yy::protocol;

namespace {
constexpr unsigned kQueryTaskSetReply = 7;
constexpr unsigned kCancelReply = 26;
}  // namespace

void CTaskSetsPage::OnCreate() { list_.Attach(host().PaintManager(), L"tasksetlist"); }

void CTaskSetsPage::OnFirstVisit(int page) {
  if (page == kPageTaskSets) Query();
}

bool CTaskSetsPage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name != L"BtnQueryTaskSet") return false;
  Query();
  return true;
}

void CTaskSetsPage::Query() {
  list_.Clear();
  TaskSetFilter filter;
  filter.statusIndex = ComboIndex(host(), L"Combo1Status");
  filter.shopName = WideToUtf8(host().Text(L"Ed1StoreName")).value_or("");
  filter.date = WideToUtf8(host().Text(L"Ed1Date")).value_or("");
  host().Services().Enqueue(TaskSetQuery(host().Services().UserId(), host().Account().accountName, filter));
}

std::vector<unsigned> CTaskSetsPage::Replies() const { return {kQueryTaskSetReply, kCancelReply}; }

void CTaskSetsPage::OnReply(unsigned n, const NetMsgBase& message) {
  if (n == kQueryTaskSetReply) Fill(static_cast<const QueryTaskSetRcv&>(message));
  if (n == kCancelReply) OnCancelled(static_cast<const CancelPublishTaskRcv&>(message));
}

void CTaskSetsPage::Fill(const QueryTaskSetRcv& reply) {
  if (reply.result != 0) {
    host().Box(L"查询任务信息失败", L"");
    return;
  }
  list_.Clear();
  for (size_t i = 0; i < reply.sets.size(); ++i) {
    list_.Add(reply.sets[i], ToListCells(TaskSetCells(static_cast<int>(i), reply.sets[i])));
  }
}

bool CTaskSetsPage::OnListLink(const std::wstring& list, int row, int link) {
  if (list != L"tasksetlist") return false;
  const auto target = list_.Link(row, link);
  if (!target) return false;  // not a row of ours: nothing to act on
  const TaskSetRecord set = *target->record;  // the list may be refilled below
  switch (target->action) {
    case kOpenSetDetail:
      if (auto* detail = host().Controller<CTaskSetDetailPage>()) detail->Ask(set.setId);
      break;
    case kShowSetTasks:
      if (auto* tasks = host().Controller<CTasksPage>()) tasks->ShowSet(set.setId);
      break;
    case kCancelSet:
      Cancel(set);
      break;
  }
  return true;
}

void CTaskSetsPage::Cancel(const TaskSetRecord& set) {
  if (set.status != 1) return;  // only a set that is still publishing can be cancelled
  // The id is taken before the box: `set` lives in the rows, which a list answer arriving
  // while the box is open replaces.
  const int32_t setId = set.setId;
  // Cancelling ends a whole set at once and cannot be undone: ask first.
  const std::wstring question = L"确定取消任务集" + std::to_wstring(setId) + L"？";
  if (host().Box(question.c_str(), L"提示", MB_YESNO | MB_ICONQUESTION) != IDYES || host().Closing()) return;
  auto cancel = std::make_unique<CancelPublishTaskSnd>();
  cancel->userId = host().Services().UserId();
  cancel->setId = setId;
  cancel->cancelledBy = WideToGbkLossy(L"发布者");
  host().Services().Enqueue(std::move(cancel));
}

void CTaskSetsPage::OnCancelled(const CancelPublishTaskRcv& reply) {
  host().Box(reply.result == 0 ? L"任务集取消成功，但被接的任务将继续进行" : L"取消失败", L"提示");
  Query();
}

void CTaskSetsPage::OnTaskStatusChanged(const UpdateTaskStatusSnd&) {
  if (host().CurrentPage() == kPageTaskSets) Query();
}

}  // namespace yy::client
