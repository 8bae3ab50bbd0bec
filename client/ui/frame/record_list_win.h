// A toolkit list that keeps the record behind each row. Pages fill rows from records, never
// read values back out of cell text: every cell is escaped (server texts can hold quotes,
// angle brackets or link markup), and a link click is answered with the row's record and the
// action the page gave that link.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standins/duilib/duilib_win.h"

namespace yy::client {

// One cell of a row: plain text, or a link that does `action` (a page-defined code, >= 0).
struct ListCell {
  std::wstring text;
  int action = -1;
};
inline ListCell TextCell(std::wstring text) { return ListCell{std::move(text), -1}; }
inline ListCell LinkCell(std::wstring text, int action) { return ListCell{std::move(text), action}; }

template <class Record>
class RecordList {
 public:
  // What a link click refers to: the row's record and the link's action.
  struct LinkTarget {
    Record* record;
    int action;
  };

  // Binds to the list `name` of `pm` (nothing happens while the skin has no such list).
  void Attach(DuiLib::CPaintManagerUI& pm, const wchar_t* name) {
    DuiLib::CControlUI* control = pm.FindControl(name);
    list_ = control ? static_cast<DuiLib::CListUI*>(control->GetInterface(L"List")) : nullptr;
    if (list_) list_->SetItemShowHtml(true);
    rows_.clear();
    layouts_.clear();
  }
  DuiLib::CListUI* list() const { return list_; }

  void Clear() {
    if (list_) list_->RemoveAll();
    rows_.clear();
    layouts_.clear();
  }

  // Replaces every row in one step (a query's answer): the old rows leave the list at once and
  // the new ones go in as one batch. `make(i, cells)` writes row i's cells into `cells` (kept
  // from row to row, so its strings keep their capacity) and returns the row's record.
  template <class Make>
  void Replace(size_t count, Make&& make) {
    Clear();
    rows_.reserve(count);
    std::vector<DuiLib::CListElementUI*> elements;
    if (list_) elements.reserve(count);
    std::vector<ListCell> cells;
    for (size_t i = 0; i < count; ++i) {
      Row row;
      row.record = make(i, cells);
      row.layout = LayoutOf(cells);
      if (list_) elements.push_back(NewElement(cells));
      rows_.push_back(std::move(row));
    }
    if (list_) list_->AddRows(elements);
  }

  // A row for `record`. Returns its index.
  int Add(Record record, const std::vector<ListCell>& cells) { return AddRow(std::move(record), cells); }
  // A row with no record behind it (a "合计" line): its links, if any, act on nothing.
  int AddSummary(const std::vector<ListCell>& cells) { return AddRow(std::nullopt, cells); }

  int size() const { return static_cast<int>(rows_.size()); }
  // Room for `rows` rows before a long fill.
  void Reserve(size_t rows) { rows_.reserve(rows); }
  // The record of `row`, or null for a summary row or a row out of range.
  Record* At(int row) {
    if (row < 0 || row >= size() || !rows_[row].record) return nullptr;
    return &*rows_[row].record;
  }
  // Link number `link` of `row`, as the list's "link" notification counts it.
  std::optional<LinkTarget> Link(int row, int link) {
    Record* record = At(row);
    const int action = record ? NthLinkAction(rows_[row], link) : -1;
    if (action < 0) return std::nullopt;
    return LinkTarget{record, action};
  }

  // Rows a page marks itself ("选择"), kept beside the records.
  bool IsMarked(int row) const { return row >= 0 && row < size() && rows_[row].marked; }
  void SetMarked(int row, bool marked) {
    if (row >= 0 && row < size()) rows_[row].marked = marked;
  }
  // Rewrites one cell of an existing row (a mark column, a state that changed).
  void SetCell(int row, int column, const ListCell& cell) {
    if (row < 0 || row >= size() || column < 0) return;
    std::vector<int> actions = layouts_[rows_[row].layout];
    if (column >= static_cast<int>(actions.size())) actions.resize(column + 1, -1);
    actions[column] = cell.action;
    rows_[row].layout = Intern(std::move(actions));
    if (!list_) return;
    DuiLib::CControlUI* item = list_->GetItemAt(row);
    auto* element = item ? static_cast<DuiLib::CListTextElementUI*>(item->GetInterface(L"ListTextElement")) : nullptr;
    if (element) element->SetText(column, Markup(cell));
  }

 private:
  struct Row {
    std::optional<Record> record;
    uint32_t layout = 0;  // index into layouts_: the row's link actions
    bool marked = false;
  };

  // A link shows its value: the same text escaped for the href and the label.
  static std::wstring Markup(const ListCell& cell) {
    return cell.action < 0 ? DuiLib::UIEscapeHtml(cell.text) : DuiLib::UIMakeLink(cell.text, cell.text);
  }

  // A row of the toolkit with the cells' final texts, built in buffers kept from row to row and
  // handed over in one copy.
  DuiLib::CListTextElementUI* NewElement(const std::vector<ListCell>& cells) {
    rowText_.clear();
    rowEnds_.clear();
    for (const ListCell& cell : cells) {
      if (cell.action < 0) DuiLib::UIAppendEscapedHtml(rowText_, cell.text);
      else DuiLib::UIAppendLink(rowText_, cell.text, cell.text);
      rowEnds_.push_back(static_cast<uint32_t>(rowText_.size()));
    }
    auto* element = new DuiLib::CListTextElementUI();
    element->SetJoinedTexts(rowText_, rowEnds_);
    return element;
  }

  // Per column: the link's action, or -1 for plain text. The rows of a list share a handful of
  // these, so each is kept once and rows refer to it.
  uint32_t Intern(std::vector<int> actions) {
    const auto found = std::find(layouts_.begin(), layouts_.end(), actions);
    if (found != layouts_.end()) return static_cast<uint32_t>(found - layouts_.begin());
    layouts_.push_back(std::move(actions));
    return static_cast<uint32_t>(layouts_.size() - 1);
  }
  uint32_t LayoutOf(const std::vector<ListCell>& cells) {
    // Most rows have the layout of the row before.
    if (!rows_.empty()) {
      const std::vector<int>& last = layouts_[rows_.back().layout];
      const auto same = [](int action, const ListCell& cell) { return action == cell.action; };
      if (std::equal(last.begin(), last.end(), cells.begin(), cells.end(), same)) return rows_.back().layout;
    }
    std::vector<int> actions;
    actions.reserve(cells.size());
    for (const ListCell& cell : cells) actions.push_back(cell.action);
    return Intern(std::move(actions));
  }

  // The toolkit counts a row's links in column order.
  int NthLinkAction(const Row& row, int link) const {
    for (int action : layouts_[row.layout]) {
      if (action >= 0 && link-- == 0) return action;
    }
    return -1;
  }

  int AddRow(std::optional<Record> record, const std::vector<ListCell>& cells) {
    Row row;
    row.record = std::move(record);
    row.layout = LayoutOf(cells);
    if (list_) list_->Add(NewElement(cells));
    rows_.push_back(std::move(row));
    return size() - 1;
  }

  DuiLib::CListUI* list_ = nullptr;
  std::vector<Row> rows_;
  std::vector<std::vector<int>> layouts_;
  std::wstring rowText_;           // the row being built
  std::vector<uint32_t> rowEnds_;  // where its columns end
};

}  // namespace yy::client
