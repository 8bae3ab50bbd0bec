// A toolkit list that keeps the record behind each row. Pages fill rows from records, never
// read values back out of cell text: every cell is escaped (server texts can hold quotes,
// angle brackets or link markup), and a link click is answered with the row's record and the
// action the page gave that link.
#pragma once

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
  }
  DuiLib::CListUI* list() const { return list_; }

  void Clear() {
    if (list_) list_->RemoveAll();
    rows_.clear();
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
    std::vector<int>& actions = rows_[row].columnActions;
    if (column >= static_cast<int>(actions.size())) actions.resize(column + 1, -1);
    actions[column] = cell.action;
    if (!list_) return;
    DuiLib::CControlUI* item = list_->GetItemAt(row);
    auto* element = item ? static_cast<DuiLib::CListTextElementUI*>(item->GetInterface(L"ListTextElement")) : nullptr;
    if (element) element->SetText(column, Markup(cell));
  }

 private:
  struct Row {
    std::optional<Record> record;
    std::vector<int> columnActions;  // per column: the link's action, or -1 for plain text
    bool marked = false;
  };

  // Plain text without a character the toolkit's escaping changes goes in as it is (long lists
  // are mostly numbers and times: one copy fewer per cell).
  static bool NeedsEscape(const std::wstring& text) {
    return text.find_first_of(L"&<>\"'{") != std::wstring::npos;
  }

  // A link shows its value: escaped once, used twice (the same markup UIMakeLink writes).
  static std::wstring Markup(const ListCell& cell) {
    std::wstring escaped = DuiLib::UIEscapeHtml(cell.text);
    if (cell.action < 0) return escaped;
    std::wstring link;
    link.reserve(2 * escaped.size() + 15);
    link.append(L"<a href=\"").append(escaped).append(L"\">").append(escaped).append(L"</a>");
    return link;
  }

  // The toolkit counts a row's links in column order.
  static int NthLinkAction(const Row& row, int link) {
    for (int action : row.columnActions) {
      if (action >= 0 && link-- == 0) return action;
    }
    return -1;
  }

  int AddRow(std::optional<Record> record, const std::vector<ListCell>& cells) {
    Row row;
    row.record = std::move(record);
    for (const ListCell& cell : cells) row.columnActions.push_back(cell.action);
    if (list_) {
      auto* element = new DuiLib::CListTextElementUI();
      list_->Add(element);
      for (size_t i = 0; i < cells.size(); ++i) {
        const ListCell& cell = cells[i];
        if (cell.action < 0 && !NeedsEscape(cell.text)) {
          element->SetText(static_cast<int>(i), cell.text);
        } else {
          element->SetText(static_cast<int>(i), Markup(cell));
        }
      }
    }
    rows_.push_back(std::move(row));
    return size() - 1;
  }

  DuiLib::CListUI* list_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace yy::client
