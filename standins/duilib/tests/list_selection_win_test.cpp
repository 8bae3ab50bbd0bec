// The list's selection rules without a window: single, ctrl and shift clicks, the current row and
// the anchor as rows come and go, and the navigation keys.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "standins/duilib/controls/list_win.h"

namespace duitest {
namespace {

using namespace DuiLib;
using Click = ListSelection::Click;

// Eight rows with multi-selection on. `selection` is declared after `rows`, so members built in
// declaration order have `rows` ready when `selection` is constructed from it.
class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 8; ++i) Insert(i);
    selection.SetMulti(true);
  }
  // `owned` keeps every element alive for the whole test while `rows` gets the pointer at position
  // `at`, so the two orders can differ; the caller then reports the insert with RowInserted(at).
  void Insert(int at) {
    owned.push_back(std::make_unique<CListTextElementUI>());
    rows.insert(rows.begin() + at, owned.back().get());
  }
  // Only the pointer leaves `rows`; the element stays in `owned` until the test ends.
  void Erase(int at) { rows.erase(rows.begin() + at); }

  std::vector<std::unique_ptr<CListTextElementUI>> owned;
  std::vector<CListElementUI*> rows;
  ListSelection selection{rows};
};

// Steps share one selection, each starting from the state the last one left. Traced: the
// ctrl+shift click on 4 removes 4 from {1,2,3,4}, leaving current at 1 and putting the anchor on
// 4.
TEST_F(Selection, ClicksWithModifiers) {
  struct Step {
    int row;
    bool ctrl, shift;
    Click kind;
    std::vector<int> selected;
    int current, anchor;
  };
  const Step steps[] = {
      {2, false, false, Click::kSingle, {2}, 2, 2},
      {5, false, true, Click::kRange, {2, 3, 4, 5}, 5, 2},
      {0, false, true, Click::kRange, {0, 1, 2}, 0, 2},       // ranges start from the anchor
      {6, true, false, Click::kAdded, {0, 1, 2, 6}, 6, 6},     // ctrl moves the anchor
      {1, true, false, Click::kRemoved, {0, 2, 6}, 6, 1},
      {4, false, true, Click::kRange, {1, 2, 3, 4}, 4, 1},
      {4, true, true, Click::kRemoved, {1, 2, 3}, 1, 4},       // ctrl wins; the current row passes on
      {7, false, false, Click::kSingle, {7}, 7, 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "click " << s.row << (s.ctrl ? " ctrl" : "") << (s.shift ? " shift" : ""));
    EXPECT_EQ(selection.ClickRow(s.row, s.ctrl, s.shift), s.kind);
    EXPECT_EQ(selection.Selected(), s.selected);
    EXPECT_EQ(selection.current(), s.current);
    EXPECT_EQ(selection.anchor(), s.anchor);
  }
}

TEST_F(Selection, SingleSelectionIgnoresModifiers) {
  selection.SetMulti(false);
  selection.ClickRow(1, false, false);
  EXPECT_EQ(selection.ClickRow(4, true, false), Click::kSingle);
  EXPECT_EQ(selection.ClickRow(6, false, true), Click::kSingle);
  EXPECT_EQ(selection.Selected(), std::vector<int>{6});
  selection.SelectAll();
  EXPECT_EQ(selection.Selected(), std::vector<int>{6});
}

// Traced: current and anchor 6; an insert at 0 moves both to 7; erasing row 7 sets current to -1
// and keeps anchor 7; the second erase leaves 7 rows, so anchor 7 falls past the end and becomes
// 6.
TEST_F(Selection, CurrentRowAndAnchorFollowTheirRows) {
  selection.ClickRow(4, false, false);
  selection.ClickRow(6, true, false);  // current 6, anchor 6
  Insert(0);
  selection.RowInserted(0);
  EXPECT_EQ(selection.current(), 7);
  EXPECT_EQ(selection.anchor(), 7);
  Erase(7);
  selection.RowRemoved(7);
  EXPECT_EQ(selection.current(), -1);
  EXPECT_EQ(selection.anchor(), 7) << "the row that took its place";
  Erase(7);
  selection.RowRemoved(7);
  EXPECT_EQ(selection.anchor(), 6) << "past the end: the new last row";
  EXPECT_EQ(selection.ClickRow(3, false, true), Click::kRange);
  EXPECT_EQ(selection.Selected(), (std::vector<int>{3, 4, 5, 6}));
  selection.Clear();
  EXPECT_TRUE(selection.Selected().empty());
  EXPECT_EQ(selection.anchor(), 6) << "kept for the next shift-click";
  rows.clear();
  selection.RowsCleared();
  EXPECT_EQ(selection.current(), -1);
  EXPECT_EQ(selection.anchor(), -1);
}

// Row count 10 and page step 4: PRIOR from 6 gives 2, NEXT from 8 stops at 9, and a current of -1
// goes to 0.
TEST(ListKeys, TargetSlots) {
  const struct {
    UINT key;
    int current, expected;
  } cases[] = {
      {VK_UP, 3, 2},   {VK_UP, 0, 0},     {VK_UP, -1, 0},    {VK_DOWN, 3, 4},   {VK_DOWN, 9, 9},
      {VK_DOWN, -1, 0}, {VK_PRIOR, 6, 2}, {VK_PRIOR, 2, 0},  {VK_NEXT, 3, 7},   {VK_NEXT, 8, 9},
      {VK_HOME, 5, 0}, {VK_END, 5, 9},    {VK_RETURN, 5, -1}, {VK_LEFT, 5, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListKeyTarget(c.key, c.current, 10, 4), c.expected) << "key " << c.key << " from " << c.current;
  }
}

}  // namespace
}  // namespace duitest
