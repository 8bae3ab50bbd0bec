// The list: columns, rows, tags, HTML links with GetLinkContent, selection, activation,
// scrolling, and a row removed from within its own notification.
#include <gtest/gtest.h>

#include "standins/duilib/testsupport/test_window_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

const char kList[] = R"(<Window size="640,400">
  <VerticalLayout inset="8,8,8,8">
    <List name="tasksetlist" itemheight="28" multiselect="true">
      <ListHeader height="30">
        <ListHeaderItem text="序号" width="50"/>
        <ListHeaderItem text="任务集ID" width="100"/>
        <ListHeaderItem text="卖家旺旺号" width="150"/>
        <ListHeaderItem text="任务总数" width="100"/>
        <ListHeaderItem text="操作" width="80"/>
        <ListHeaderItem text="结束原因"/>
      </ListHeader>
    </List>
  </VerticalLayout>
</Window>)";

class List : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Open()) << w.buildError;
    list = w.Get<CListUI>(L"tasksetlist", L"List");
    ASSERT_NE(list, nullptr);
    list->SetItemShowHtml(true);
  }
  void TearDown() override {
    if (IsWindow(w.GetHWND())) DestroyWindow(w.GetHWND());
  }
  CListTextElementUI* AddRow(int id, const std::wstring& seller, bool open) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetTag(static_cast<UINT_PTR>(list->GetCount() - 1));
    row->SetText(0, std::to_wstring(list->GetCount() - 1));
    row->SetText(1, L"<a href=\"" + std::to_wstring(id) + L"\">" + std::to_wstring(id) + L"</a>");
    row->SetText(2, seller);
    row->SetText(3, L"<a href=\"" + std::to_wstring(id) + L"\">10</a>");
    row->SetText(4, open ? L"<a href=\"\u53d6\u6d88\">\u53d6\u6d88</a>" : L"");
    return row;
  }
  // A point over link `link` of row `row`, found by probing for the hand cursor.
  POINT LinkPoint(int row, int link) {
    w.pm.UpdateLayout();
    RECT rc = list->GetItemRect(row);
    int found = -1;
    for (int x = rc.left; x < rc.right; ++x) {
      POINT pt = {x, (rc.top + rc.bottom) / 2};
      bool hand = list->WantsHandCursor(pt);
      if (hand && (x == rc.left || !list->WantsHandCursor(POINT{x - 1, pt.y}))) ++found;
      if (hand && found == link) return POINT{x + 2, pt.y};
    }
    return POINT{-1, -1};
  }
  TestWindow w{kList};
  CListUI* list = nullptr;
};

TEST_F(List, RowsHoldColumnTextsAndTags) {
  EXPECT_EQ(list->GetColumnCount(), 6);
  for (int i = 0; i < 5; ++i) AddRow(1000 + i, L"\u5356\u5bb6" + std::to_wstring(i), i % 2 == 0);
  EXPECT_EQ(list->GetCount(), 5);
  auto* row = static_cast<CListTextElementUI*>(list->GetItemAt(3));
  EXPECT_EQ(row->GetText(2), L"\u5356\u5bb63");
  EXPECT_EQ(row->GetText(1), L"<a href=\"1003\">1003</a>");
  EXPECT_EQ(row->GetText(9), L"");
  EXPECT_EQ(row->GetTag(), 3u);
  EXPECT_EQ(row->GetOwner(), list);
  EXPECT_EQ(row->GetOwner()->GetName(), L"tasksetlist");
  EXPECT_STREQ(row->GetClass(), L"ListTextElementUI");
  EXPECT_TRUE(list->Remove(list->GetItemAt(0)));
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(static_cast<CListElementUI*>(list->GetItemAt(0))->GetIndex(), 0);
  list->RemoveAll();
  EXPECT_EQ(list->GetCount(), 0);
  Pump(20);  // removed rows are deleted after the current message
}

TEST_F(List, LinkContentAcrossColumns) {
  auto* open = AddRow(42, L"x", true);
  auto* ended = AddRow(43, L"y", false);
  EXPECT_EQ(open->GetLinkCount(), 3);
  EXPECT_EQ(ended->GetLinkCount(), 2);
  EXPECT_EQ(open->GetLinkContent(0), L"href=\"42\"");
  EXPECT_EQ(open->GetLinkContent(1), L"href=\"42\"");
  EXPECT_EQ(open->GetLinkContent(2), L"href=\"\u53d6\u6d88\"");
  EXPECT_EQ(ended->GetLinkContent(2), L"");
  std::wstring content = open->GetLinkContent(2);
  EXPECT_EQ(content.substr(6, content.size() - 7), L"\u53d6\u6d88");

  // Server text with quotes and brackets, escaped, reads back exactly as one link.
  const std::wstring account = L"tb\"><a href=\"x\">{\\rtf1}";
  auto* row = new CListTextElementUI;
  list->Add(row);
  row->SetText(0, UIMakeLink(account, account));
  EXPECT_EQ(row->GetLinkCount(), 1);
  std::wstring raw = row->GetLinkContent(0);
  EXPECT_EQ(raw.substr(6, raw.size() - 7), account);
}

TEST_F(List, RealClicksSelectActivateAndFollowLinks) {
  for (int i = 0; i < 6; ++i) AddRow(500 + i, L"s", true);
  w.pm.UpdateLayout();
  RECT r2 = list->GetItemRect(2);
  POINT plain = {r2.left + 10, (r2.top + r2.bottom) / 2};  // column 0: no link
  ClickAt(w.GetHWND(), plain);
  EXPECT_EQ(list->GetCurSel(), 2);
  auto sel = w.Of(L"itemselect");
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].wParam, 2u);
  EXPECT_EQ(sel[0].sender, L"tasksetlist");

  Sleep(GetDoubleClickTime() + 50);
  ClickAt(w.GetHWND(), plain, true);
  auto act = w.Of(L"itemactivate");
  ASSERT_EQ(act.size(), 1u);
  EXPECT_EQ(act[0].wParam, 2u);
  EXPECT_EQ(static_cast<CListElementUI*>(act[0].senderControl)->GetIndex(), 2);

  for (int link = 0; link < 3; ++link) {
    Sleep(GetDoubleClickTime() + 50);
    POINT pt = LinkPoint(4, link);
    ASSERT_GE(pt.x, 0) << link;
    ClickAt(w.GetHWND(), pt);
    auto links = w.Of(L"link");
    ASSERT_EQ(links.size(), static_cast<size_t>(link + 1));
    EXPECT_EQ(links.back().wParam, static_cast<WPARAM>(link));
    auto* row = static_cast<CListTextElementUI*>(links.back().senderControl);
    EXPECT_EQ(row->GetTag(), 4u);
    EXPECT_EQ(row->GetOwner()->GetName(), L"tasksetlist");
  }
  EXPECT_TRUE(CUIAutomation::ClickLink(w.pm, L"tasksetlist", 1, 2));
  EXPECT_FALSE(CUIAutomation::ClickLink(w.pm, L"tasksetlist", 1, 3));
  EXPECT_FALSE(CUIAutomation::ClickLink(w.pm, L"tasksetlist", 99, 0));
}

TEST_F(List, RowRemovedInsideItsLinkNotification) {
  for (int i = 0; i < 3; ++i) AddRow(700 + i, L"s", true);
  w.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType == L"link") list->Remove(msg.pSender);
  };
  POINT pt = LinkPoint(1, 2);
  ASSERT_GE(pt.x, 0);
  ClickAt(w.GetHWND(), pt);
  EXPECT_EQ(list->GetCount(), 2);
  Pump(30);
  EXPECT_EQ(static_cast<CListTextElementUI*>(list->GetItemAt(1))->GetText(1), L"<a href=\"702\">702</a>");
}

// Long fills: rows built with all their texts at once, appended in one step.
TEST_F(List, RowsAddedInOneBatch) {
  AddRow(1, L"first", true);
  EXPECT_TRUE(list->SelectItem(0));
  std::vector<CListElementUI*> rows;
  for (int i = 0; i < 300; ++i) {
    auto* row = new CListTextElementUI;
    row->SetTexts({std::to_wstring(i + 1), UIMakeLink(L"v" + std::to_wstring(i), L"t<" + std::to_wstring(i))});
    rows.push_back(row);
    if (i == 10) rows.push_back(nullptr);  // skipped
  }
  list->AddRows(rows);
  ASSERT_EQ(list->GetCount(), 301);
  for (int i : {1, 150, 300}) {
    auto* row = static_cast<CListTextElementUI*>(list->GetItemAt(i));
    EXPECT_EQ(row->GetIndex(), i);
    EXPECT_EQ(row->GetOwner(), list);
    EXPECT_EQ(row->GetTextCount(), 2);
    EXPECT_EQ(row->GetText(0), std::to_wstring(i));
    EXPECT_EQ(row->GetLinkContent(0), L"href=\"v" + std::to_wstring(i - 1) + L"\"");
  }
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{0}));
  // The scroll range counts the batch; the last row is reached and its link clicked.
  w.pm.UpdateLayout();
  EXPECT_TRUE(CUIAutomation::SelectItem(w.pm, L"tasksetlist", 300));
  EXPECT_EQ(list->GetScrollPos(), list->GetScrollRange());
  EXPECT_GE(list->GetScrollRange(), 301 * 28 - 400);  // the window is 400 high
  EXPECT_GT(list->GetItemRect(300).bottom, 0);
  EXPECT_TRUE(CUIAutomation::ClickLink(w.pm, L"tasksetlist", 300, 0));
  ASSERT_EQ(w.Of(L"link").size(), 1u);
  EXPECT_EQ(w.Of(L"link")[0].senderControl, list->GetItemAt(300));
}

TEST_F(List, TextsReplacedAfterTheRowWasShown) {
  auto* row = AddRow(5, L"s", true);
  w.pm.UpdateLayout();
  RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // parses the shown cells
  EXPECT_EQ(row->GetLinkCount(), 3);
  row->SetTexts({L"1", L"plain & text", UIMakeLink(L"new", L"new")});
  EXPECT_EQ(row->GetTextCount(), 3);
  EXPECT_EQ(row->GetLinkCount(), 1);
  EXPECT_EQ(row->GetLinkContent(0), L"href=\"new\"");
  row->SetText(4, L"<a href=\"x\">x</a>");  // one column more, set on its own
  EXPECT_EQ(row->GetLinkCount(), 2);
  EXPECT_EQ(row->GetText(3), L"");
  row->SetTexts(std::vector<std::wstring>(2000, L"c"));
  EXPECT_EQ(row->GetTextCount(), 1001);  // as far as SetText reaches
  RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// A row keeps its columns in one string: rewriting one column keeps the others whole.
TEST_F(List, ColumnsRewrittenInPlaceAndJoinedTexts) {
  auto* row = new CListTextElementUI;
  list->Add(row);
  row->SetJoinedTexts(L"1<a href=\"7\">7</a>tail", {1, 18, 22});
  ASSERT_EQ(row->GetTextCount(), 3);
  EXPECT_EQ(row->GetText(0), L"1");
  EXPECT_EQ(row->GetLinkContent(0), L"href=\"7\"");
  EXPECT_EQ(row->GetText(2), L"tail");
  row->SetText(1, L"longer than before, no link");
  row->SetText(0, L"");
  EXPECT_EQ(row->GetText(0), L"");
  EXPECT_EQ(row->GetText(1), L"longer than before, no link");
  EXPECT_EQ(row->GetText(2), L"tail");
  EXPECT_EQ(row->GetLinkCount(), 0);
  row->SetText(2, L"<a href=\"x\">x</a>");
  EXPECT_EQ(row->GetLinkContent(0), L"href=\"x\"");
  // Ends out of order or past the text are clamped: no column reaches outside it.
  row->SetJoinedTexts(L"abcdef", {4, 2, 99, 5});
  ASSERT_EQ(row->GetTextCount(), 4);
  EXPECT_EQ(row->GetText(0), L"abcd");
  EXPECT_EQ(row->GetText(1), L"");
  EXPECT_EQ(row->GetText(2), L"ef");
  EXPECT_EQ(row->GetText(3), L"");
  RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Clearing thousands of rows stops what referred to them in one pass, and only that.
TEST_F(List, ClearedRowsLeaveNothingBehind) {
  for (int i = 0; i < 2000; ++i) AddRow(i, L"s", i % 2 == 0);
  CControlUI* row = list->GetItemAt(1500);
  ASSERT_TRUE(w.pm.SetTimer(row, 7, 10));
  ASSERT_TRUE(w.pm.SetTimer(list, 8, 10));
  list->SetFocus();
  list->RemoveAll();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(w.pm.KillTimer(row, 7));  // the row's timer went with it (the row is not deleted yet)
  EXPECT_FALSE(w.pm.ContainsControl(row));
  EXPECT_EQ(w.pm.GetFocus(), list);
  EXPECT_TRUE(w.pm.ContainsControl(list));
  EXPECT_TRUE(w.pm.KillTimer(list, 8));
  Pump(40);  // rows deleted
  AddRow(1, L"again", true);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(static_cast<CListElementUI*>(list->GetItemAt(0))->GetIndex(), 0);
}

TEST_F(List, MultiSelectionAndScrolling) {
  for (int i = 0; i < 300; ++i) AddRow(i, L"s", false);
  EXPECT_TRUE(list->SelectItem(5));
  EXPECT_TRUE(list->SelectMultiItem(7));
  EXPECT_TRUE(list->SelectMultiItem(9));
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{5, 7, 9}));
  list->UnSelectItem(7);
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{5, 9}));
  list->SelectItem(1);
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1}));

  w.pm.UpdateLayout();
  EXPECT_GT(list->GetScrollRange(), 0);
  RECT last = list->GetItemRect(299);
  EXPECT_EQ(last.bottom - last.top, 0);  // out of view
  EXPECT_TRUE(CUIAutomation::SelectItem(w.pm, L"tasksetlist", 299));
  last = list->GetItemRect(299);
  EXPECT_EQ(last.bottom - last.top, 28);
  EXPECT_EQ(list->GetScrollPos(), list->GetScrollRange());
  // The wheel scrolls back up.
  POINT center = {(last.left + last.right) / 2, last.top};
  ClientToScreen(w.GetHWND(), &center);
  SendMessageW(w.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(center.x, center.y));
  EXPECT_EQ(list->GetScrollPos(), list->GetScrollRange() - 3 * 28);
  EXPECT_TRUE(CUIAutomation::ActivateItem(w.pm, L"tasksetlist", 10));
  EXPECT_EQ(w.Of(L"itemactivate").size(), 1u);
}

// Rows times their height pass 2^31 pixels: the scroll range saturates instead of wrapping to
// 0, an absurd item height is clamped like other sizes, and the last row is still reached.
TEST_F(List, TallRowsKeepTheirScrollRange) {
  auto fill = [this](const wchar_t* itemHeight, int count) {
    list->RemoveAll();
    list->SetAttribute(L"itemheight", itemHeight);
    std::vector<CListElementUI*> rows;
    for (int i = 0; i < count; ++i) {
      auto* row = new CListTextElementUI;
      row->SetTexts({std::to_wstring(i)});
      rows.push_back(row);
    }
    list->AddRows(rows);
    w.pm.UpdateLayout();
  };
  // The rows' view, from ordinary rows.
  fill(L"28", 300);
  const long long view = 300 * 28 - list->GetScrollRange();
  ASSERT_GT(view, 200);
  struct Case {
    const wchar_t* itemHeight;
    int rows;
    int clampedHeight;
  };
  for (const Case& c : {Case{L"100000", 21474, 100000}, Case{L"100000", 21475, 100000},
                        Case{L"2000000000", 2, 100000}, Case{L"28", 300, 28}}) {
    SCOPED_TRACE(testing::Message() << "itemheight " << c.itemHeight << ", " << c.rows << " rows");
    fill(c.itemHeight, c.rows);
    EXPECT_EQ(list->GetItemHeight(), c.clampedHeight);
    const long long content = static_cast<long long>(c.rows) * c.clampedHeight;
    EXPECT_EQ(list->GetScrollRange(), std::min<long long>(content - view, INT_MAX));
    // The last row scrolls into view; the first is then out of it.
    EXPECT_TRUE(CUIAutomation::SelectItem(w.pm, L"tasksetlist", c.rows - 1));
    EXPECT_EQ(list->GetScrollPos(), list->GetScrollRange());
    const RECT last = list->GetItemRect(c.rows - 1);
    EXPECT_GT(last.bottom, last.top);
    EXPECT_EQ(list->GetItemRect(0).bottom, 0);
    // A click on the scroll bar's track above its thumb goes back a page.
    const RECT bar = list->GetVerticalScrollBar()->GetPos();
    ClickAt(w.GetHWND(), POINT{(bar.left + bar.right) / 2, bar.top + 2});
    const long long paged = list->GetScrollPos();
    EXPECT_GE(list->GetScrollRange() - paged, view / 2);
    EXPECT_LE(list->GetScrollRange() - paged, view);
    // The wheel over the list goes back up three rows' worth.
    POINT foot = {(last.left + last.right) / 2, list->GetPos().bottom - 4};
    ClientToScreen(w.GetHWND(), &foot);
    SendMessageW(w.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(foot.x, foot.y));
    EXPECT_EQ(list->GetScrollPos(), std::max<long long>(0, paged - 3LL * c.clampedHeight));
  }
}

// autocolumns: short texts (a time with its seconds, a masked buyer with its last characters)
// stay whole at a width too small for everything; the longest column takes the cut, and its
// cell shows the full text as a tool tip.
TEST(ListColumns, FitTheTextsAndACutCellTellsItsTextOnHover) {
  TestWindow w(R"(<Window size="420,200"><VerticalLayout>
    <List name="l" autocolumns="true" itemheight="28"><ListHeader height="30">
      <ListHeaderItem text="结束日期" width="40"/><ListHeaderItem text="买家" width="40"/>
      <ListHeaderItem text="备注" width="300"/></ListHeader></List></VerticalLayout></Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  auto* list = w.Get<CListUI>(L"l", L"List");
  const std::wstring time = L"2024-06-18 09:31:00", buyer = L"tb_buyer******01x";
  const std::wstring longText(120, L'长');
  for (const std::wstring& remark : {std::wstring(L"短"), longText}) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetTexts({time, buyer, remark});
  }
  w.pm.UpdateLayout();
  RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(50);
  auto width = [&](int c) {
    RECT rc = list->GetHeader()->GetItemAt(c)->GetPos();
    return static_cast<int>(rc.right - rc.left);
  };
  EXPECT_GE(width(0), list->ColumnTextWidth(0));
  EXPECT_GE(width(1), list->ColumnTextWidth(1));
  EXPECT_LT(width(2), list->ColumnTextWidth(2));
  EXPECT_EQ(width(0) + width(1) + width(2), list->GetHeader()->GetPos().right - list->GetHeader()->GetPos().left);

  RECT second = list->GetItemRect(1), first = list->GetItemRect(0);
  RECT remark = list->GetHeader()->GetItemAt(2)->GetPos(), buyerColumn = list->GetHeader()->GetItemAt(1)->GetPos();
  EXPECT_EQ(list->GetToolTipAt(POINT{remark.left + 10, (second.top + second.bottom) / 2}), longText);
  EXPECT_EQ(list->GetToolTipAt(POINT{remark.left + 10, (first.top + first.bottom) / 2}), L"");  // whole
  EXPECT_EQ(list->GetToolTipAt(POINT{buyerColumn.left + 5, (first.top + first.bottom) / 2}), L"");

  // Narrower texts later: the columns follow at the next paint.
  for (int i = 0; i < list->GetCount(); ++i) {
    static_cast<CListTextElementUI*>(list->GetItemAt(i))->SetText(2, L"短");
  }
  RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(50);
  EXPECT_GE(width(2), list->ColumnTextWidth(2));
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest
