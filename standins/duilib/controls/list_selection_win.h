// Which rows of a list are selected, and how clicks and keys change that: the current row, the
// anchor that shift-click ranges start from, single, ctrl (toggle) and shift (range) selection,
// and the slot a navigation key moves to. The rows keep their own selected flag (they paint it
// and callers read it); ListSelection keeps the current row and the anchor consistent with them.
// It sends nothing: the list tells its listeners what changed.
#pragma once

#include <windows.h>

#include <vector>

#include "standins/duilib/core/base_win.h"

namespace DuiLib {

class CListElementUI;

class UILIB_API ListSelection {
 public:
  // `rows` is the list's own row vector; it must outlive this object.
  explicit ListSelection(const std::vector<CListElementUI*>& rows) : rows_(rows) {}

  bool multi() const { return multi_; }
  void SetMulti(bool multi) { multi_ = multi; }
  // The current row (the last one selected), -1 when none.
  int current() const { return current_; }
  int anchor() const { return anchor_; }
  bool Contains(int row) const;  // false out of range
  std::vector<int> Selected() const;

  // `row` alone is selected (none for -1) and becomes the current row and the anchor.
  void SelectOnly(int row);
  // `row` joins the selection and becomes the current row; the anchor stays.
  void Add(int row);
  // `row` leaves the selection; a current row that leaves passes to the first selected one.
  void Remove(int row);
  // Every row (multiple selection only); the first becomes current when none was.
  void SelectAll();
  // No row; the anchor stays for a later shift-click.
  void Clear();

  // What a click on `row` with the modifier keys did, for the notification the list sends.
  enum class Click {
    kSingle,   // `row` alone (no modifier, or single selection)
    kAdded,    // ctrl: `row` joined
    kRemoved,  // ctrl: `row` left
    kRange,    // shift: the rows from the anchor to `row`
  };
  Click ClickRow(int row, bool ctrl, bool shift);

  // Bookkeeping as rows come and go: the current row and the anchor follow their rows.
  void RowInserted(int row);  // inserted before the old row `row`
  void RowRemoved(int row);   // after it left the vector
  void RowsCleared();

 private:
  void SetAll(bool selected);

  const std::vector<CListElementUI*>& rows_;
  bool multi_ = false;
  int current_ = -1;
  int anchor_ = -1;
};

// The slot (place among the shown rows) a navigation key moves the selection to from slot
// `current` (-1: none) among `count` shown rows, `page` rows to a page; -1 when `key` is no
// navigation key (up, down, page up/down, home, end).
UILIB_API int ListKeyTarget(UINT key, int current, int count, int page);

}  // namespace DuiLib
