// Rules of the task-set list, the task list and the task-set detail: the cells each row shows,
// the queries the filters send, what the detail page shows and what it copies into the publish
// form. Portable; server texts are GBK, display texts and
// typed filters UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/protocol/replies.h"
#include "client/protocol/requests.h"
#include "client/ui/publish/publish_form.h"
#include "client/ui/publish/publish_rules.h"

namespace yy::client {

// ---- Names ----
std::string TaskStatusName(int32_t status);     // empty for a status without a name
std::string TaskTypeName(int32_t orderKind);    // empty for a kind without a name
std::string TaskSetStatusName(int32_t status);  // "发布中" for 1, else "已结束"

// "MM-DD hh:mm:ss" of a "YYYY-MM-DD hh:mm:ss" time: its last 14 characters (shorter texts whole).
std::string TimeTail(std::string_view gbk);
// The buyer as the task list shows it: 8 characters, seven asterisks, the last 3, counted in
// characters; a shorter name shows whole, then the stars and its last 3.
std::string MaskedBuyer(std::string_view gbk);

// ---- Rows ----
// One cell: its text in GBK, as the server's texts come (lists are long: each cell is converted
// once, for display), and the link's action (-1 for plain text).
struct RowCell {
  std::string text;
  int action = -1;
};

enum TaskSetAction { kOpenSetDetail = 0, kShowSetTasks = 1, kCancelSet = 2 };
enum TaskAction { kOpenTaskChat = 0, kCopySellerId = 1, kCopyWorkerAccount = 2 };

// The 13 cells of a task-set row and the 11 cells of a task row; `index` is the row number.
std::vector<RowCell> TaskSetCells(int index, const protocol::TaskSetRecord& set);
std::vector<RowCell> TaskCells(int index, const protocol::TaskRecord& task);
// The same into `cells`, reusing its strings: a long list fills without allocating per cell.
void TaskCellsInto(int index, const protocol::TaskRecord& task, std::vector<RowCell>& cells);

// ---- Queries ----
struct TaskSetFilter {
  int statusIndex = 1;  // 0 全部, 1 发布中, 2 已结束
  std::string shopName;
  std::string date;
};
std::unique_ptr<protocol::QueryTaskSetSnd> TaskSetQuery(int32_t userId, const std::string& accountName,
                                                        const TaskSetFilter& filter);

struct TaskFilter {
  int statusIndex = 0;
  int typeIndex = 0;
  std::string shopName;
  std::string workerAccount;
  std::string setId;  // as typed: leading digits, empty gives 0
  std::string date;
};
std::unique_ptr<protocol::QueryTaskSnd> TaskQuery(int32_t userId, const std::string& accountName,
                                                  const TaskFilter& filter);

// ---- Task-set detail ----
enum class OrderOption { None, Pc, Remote, Phone };
// The order option of an order kind (its flags 8 and 16 aside).
OrderOption OrderOptionOf(int32_t orderKind);
// Browsing values carry "+10" when the worker need not collect: the minutes or count shown.
int32_t WithoutNoCollect(int32_t value);

using ControlFlags = std::vector<std::pair<const char*, bool>>;
using ControlTexts = std::vector<std::pair<const char*, std::string>>;
using ControlItems = std::vector<std::pair<const char*, int>>;

// What the detail page shows for one task set.
struct DetailView {
  ShopPlatform levels = ShopPlatform::TaobaoTmall;  // the level table of both level combos
  ControlItems items;                               // combo item indexes
  ControlFlags options;                             // option controls, selected or not
  ControlTexts texts;                               // edits, rich edits, labels
  std::string picture1;                             // plain picture names; empty: no picture
  std::string picture2;
};
DetailView DetailViewOf(const protocol::QueryTaskSetDetailRcv& detail);

// The set's picture and follow-up review as QueryShaituInfoRcv and QueryZhuiPingCRcv tell them.
struct ReviewState {
  bool pictureReview = false;
  bool followUpReview = false;
  int32_t followUpDays = 0;
  std::string followUpText;                 // GBK
  std::array<std::string, 5> pictures;      // GBK names, empty for none
};
ReviewState ReviewStateOf(const protocol::QueryShaituInfoRcv& reply);
// The review controls of the detail page: options, follow-up days, the follow-up text.
ControlFlags ReviewOptions(const ReviewState& review);
ControlTexts ReviewTexts(const ReviewState& review);

// The publish form filled from a task set and its review, for publishing it again: every
// condition as published, but no principal (typed again on purpose, so a copied set spends no
// money unasked) and no review pictures (chosen again).
PublishForm PublishFormOf(const protocol::QueryTaskSetDetailRcv& detail, const ReviewState& review);

}  // namespace yy::client
