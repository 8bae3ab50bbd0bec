/*
 * Keeps a list's selection as flags on its row elements in rows_, with current_ as the focused row
 * and anchor_ as the start of shift-click ranges, -1 meaning none. ClickRow turns ctrl, shift and
 * plain clicks into toggles, ranges or single selections. The Row* methods shift both indices when
 * rows are added or removed, and ListKeyTarget gives the row a navigation key moves to.
 */
#include "standins/duilib/controls/list_selection_win.h"

#include <algorithm>

#include "standins/duilib/controls/list_win.h"

namespace DuiLib {

bool ListSelection::Contains(int row) const {
  // Out-of-range rows count as unselected.
  return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(row)]->IsSelected();
}

std::vector<int> ListSelection::Selected() const {
  std::vector<int> out;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i]->IsSelected()) out.push_back(static_cast<int>(i));
  }
  return out;
}

void ListSelection::SetAll(bool selected) {
  for (CListElementUI* row : rows_) row->SetSelectedState(selected);
}

void ListSelection::SelectOnly(int row) {
  SetAll(false);
  current_ = anchor_ = row;
  // A row of -1 clears the selection.
  if (row >= 0) rows_[static_cast<size_t>(row)]->SetSelectedState(true);
}

void ListSelection::Add(int row) {
  rows_[static_cast<size_t>(row)]->SetSelectedState(true);
  current_ = row;
}

void ListSelection::Remove(int row) {
  rows_[static_cast<size_t>(row)]->SetSelectedState(false);
  if (current_ != row) return;
  const std::vector<int> left = Selected();
  // The focus moves to the first row still selected, or to none.
  current_ = left.empty() ? -1 : left.front();
}

void ListSelection::SelectAll() {
  if (!multi_) return;
  SetAll(true);
  if (current_ < 0 && !rows_.empty()) current_ = 0;
}

void ListSelection::Clear() {
  SetAll(false);
  current_ = -1;
}

ListSelection::Click ListSelection::ClickRow(int row, bool ctrl, bool shift) {
  // Ctrl toggles a single row and moves the anchor to it.
  if (multi_ && ctrl) {
    anchor_ = row;
    if (Contains(row)) {
      Remove(row);
      return Click::kRemoved;
    }
    Add(row);
    return Click::kAdded;
  }
  if (multi_ && shift && anchor_ >= 0) {
    const int last = static_cast<int>(rows_.size()) - 1;
    anchor_ = std::min(anchor_, last);
    SetAll(false);
    // Selects from the anchor to the row, inclusive and clamped to the rows; the anchor stays.
    // Example: anchor 2 and a click on 5 select 2 to 5.
    for (int i = std::max(0, std::min(anchor_, row)); i <= std::min(last, std::max(anchor_, row)); ++i) {
      rows_[static_cast<size_t>(i)]->SetSelectedState(true);
    }
    current_ = row;
    return Click::kRange;
  }
  SelectOnly(row);
  return Click::kSingle;
}

void ListSelection::RowInserted(int row) {
  if (current_ >= row) ++current_;
  if (anchor_ >= row) ++anchor_;  // the shift-click anchor stays on its row
}

void ListSelection::RowRemoved(int row) {
  if (current_ == row) current_ = -1;
  else if (current_ > row) --current_;
  // The anchor follows its row; when its row goes, the row that takes its place (or the new last).
  if (anchor_ > row || anchor_ >= static_cast<int>(rows_.size())) --anchor_;
}

void ListSelection::RowsCleared() { current_ = anchor_ = -1; }

// Up, Down, Page Up and Page Down are clamped to the rows; other keys give -1. Example: current 3,
// count 10, page 5, Page Down gives 8.
int ListKeyTarget(UINT key, int current, int count, int page) {
  switch (key) {
    case VK_UP: return std::max(0, current - 1);
    case VK_DOWN: return std::min(count - 1, current + 1);
    case VK_PRIOR: return std::max(0, current - page);
    case VK_NEXT: return std::min(count - 1, current + page);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -1;
  }
}

}  // namespace DuiLib
