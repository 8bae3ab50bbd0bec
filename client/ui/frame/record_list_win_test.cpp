// RecordList with hostile server texts: every text shows as itself, no text adds, removes or
// shifts a link, and a click on a link (real mouse or automation) reaches the row's record.
#include <gtest/gtest.h>

#include "client/ui/frame/record_list_win.h"
#include "standins/duilib/core/html_text.h"
#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CListTextElementUI;
using DuiLib::CUIAutomation;

// The fixture looks up only the list named "records"; its four header columns match the four cells
// each task row gets in SetUp.
const char kLayout[] = R"(<Window size="760,420">
  <VerticalLayout inset="8,8,8,8" bkcolor="#FFFFFFFF">
    <List name="records" itemheight="28">
      <ListHeader height="30">
        <ListHeaderItem text="任务ID" width="90"/>
        <ListHeaderItem text="旺旺号" width="260"/>
        <ListHeaderItem text="备注" width="250"/>
        <ListHeaderItem text="操作" width="120"/>
      </ListHeader>
    </List>
  </VerticalLayout>
</Window>)";

// The record each row holds; tests read `id` back through Link and At to see which row a click or
// lookup reached.
struct Task {
  int id;
  std::wstring account;
};

// Values start at 1 so the click test can check `i % 3 + 1` against a link's position in its row:
// link 0 opens, link 1 copies, link 2 cancels.
enum Action { kOpenTask = 1, kCopyAccount = 2, kCancel = 3 };

// Quotes, tags, link markup, brace tags, entities, line breaks, a 10000-character run and the
// empty string; each becomes one row, so row i holds texts[i] and record id 1000 + i.
std::vector<std::wstring> HostileTexts() {
  return {L"\"quoted\" 'single'",
          L"<b>bold</b> & <i>",
          L"<a href=\"evil\">evil</a>",
          L"</a><a href='x'>x</a>",
          L"{a}{/a}{x}",
          L"&lt;&amp;&#x41;&quot;",
          L"<br>two<br>lines",
          std::wstring(10000, L'长'),
          L""};
}

class RecordListTest : public ::testing::Test {
 protected:
  // Opens the window, binds the list, installs the link handler, then adds nine task rows and one
  // summary row, so size() is texts.size() + 1 = 10.
  void SetUp() override {
    ASSERT_TRUE(window.Open()) << window.buildError;
    list.Attach(window.pm, L"records");
    ASSERT_NE(list.list(), nullptr);
    // Maps each "link" notification back to a record through list.Link; only a hit is appended to
    // `acted`, so a click that reaches no record leaves it unchanged.
    window.onNotify = [this](DuiLib::TNotifyUI& msg) {
      if (msg.sType != L"link") return;
      // GetInterface gives null when the sender is not a list element, and such notifications are
      // skipped.
      auto* row = static_cast<DuiLib::CListElementUI*>(msg.pSender->GetInterface(L"ListElement"));
      if (!row) return;
      // wParam is the link's index within the row, counted across all of its cells.
      auto target = list.Link(row->GetIndex(), static_cast<int>(msg.wParam));
      if (target) acted.emplace_back(target->record->id, target->action);
    };
    const auto texts = HostileTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
      const int id = 1000 + static_cast<int>(i);
      // A link with the hostile text, a plain hostile cell, and one more link after them.
      list.Add(Task{id, texts[i]}, {LinkCell(std::to_wstring(id), kOpenTask), LinkCell(texts[i], kCopyAccount),
                                    TextCell(texts[i]), LinkCell(L"撤销", kCancel)});
    }
    // The summary row has only plain cells and no record, so At and Link give nothing for it.
    list.AddSummary({TextCell(L"合计"), TextCell(std::to_wstring(texts.size()))});
  }
  void TearDown() override {
    // IsWindow skips a window whose creation failed or that a test already destroyed.
    if (IsWindow(window.GetHWND())) DestroyWindow(window.GetHWND());
  }
  // Null when the item is not a ListTextElement.
  CListTextElementUI* Row(int i) {
    return static_cast<CListTextElementUI*>(list.list()->GetItemAt(i)->GetInterface(L"ListTextElement"));
  }
  // A point over link `link` of row `row`, found by probing for the hand cursor.
  POINT LinkPoint(int row, int link) {
    window.pm.UpdateLayout();
    list.list()->EnsureVisible(row);
    // Layout is updated again after scrolling so that GetItemRect gives the row's scrolled
    // position.
    window.pm.UpdateLayout();
    RECT rc = list.list()->GetItemRect(row);
    int found = -1;
    // Scans the row's middle line left to right; a link starts where the hand cursor shows at x
    // but not at x - 1 (or x is the row's left edge), and `found` counts those starts from 0. Link
    // 2 is the third start, and the point returned lies 2 px inside it.
    for (int x = rc.left; x < rc.right; ++x) {
      POINT pt = {x, (rc.top + rc.bottom) / 2};
      const bool hand = list.list()->WantsHandCursor(pt);
      if (hand && (x == rc.left || !list.list()->WantsHandCursor(POINT{x - 1, pt.y}))) ++found;
      if (hand && found == link) return POINT{x + 2, pt.y};
    }
    // Returned when the row has fewer than `link` + 1 hand-cursor regions; callers assert x >= 0.
    return POINT{-1, -1};
  }

  duitest::TestWindow window{kLayout};
  RecordList<Task> list;
  // One pair per handled link notification, in the order of the clicks.
  std::vector<std::pair<int, int>> acted;  // record id, action
};

TEST_F(RecordListTest, HostileTextsShowAsTextAndKeepTheLinksInPlace) {
  const auto texts = HostileTexts();
  ASSERT_EQ(list.size(), static_cast<int>(texts.size()) + 1);
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
    CListTextElementUI* row = Row(i);
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(i);
    // Three links per row whatever the text: the hostile text is escaped, so its markup adds no
    // link.
    EXPECT_EQ(row->GetLinkCount(), 3);
    // PlainText undoes the escaping, so the shown text must equal the server's text, the empty and
    // the 10000-character ones included.
    EXPECT_EQ(DuiLib::html::PlainText(row->GetText(1)), texts[i]);
    EXPECT_EQ(DuiLib::html::PlainText(row->GetText(2)), texts[i]);
    EXPECT_EQ(row->GetLinkContent(0), L"href=\"" + std::to_wstring(1000 + i) + L"\"");
    EXPECT_EQ(row->GetLinkContent(2), L"href=\"撤销\"");
    const int actions[] = {kOpenTask, kCopyAccount, kCancel};
    for (int link = 0; link < 3; ++link) {
      auto target = list.Link(i, link);
      ASSERT_TRUE(target);
      EXPECT_EQ(target->record->id, 1000 + i);
      EXPECT_EQ(target->action, actions[link]);
    }
    // An index past the row's last link gives nothing.
    EXPECT_FALSE(list.Link(i, 3));
  }
  const int summary = static_cast<int>(texts.size());
  EXPECT_EQ(list.At(summary), nullptr);
  EXPECT_FALSE(list.Link(summary, 0));
  EXPECT_EQ(Row(summary)->GetLinkCount(), 0);
  // Pumps messages so the window paints before the screenshot.
  CUIAutomation::Pump(50);
  yy::testkit::SaveScreenshot(window.GetHWND(), L"record_list_hostile");
}

TEST_F(RecordListTest, ClicksOnLinksActOnTheRowsRecord) {
  // Automation, on every row and link.
  for (int row = 0; row < list.size() - 1; ++row) {
    for (int link = 0; link < 3; ++link) ASSERT_TRUE(CUIAutomation::ClickLink(window.pm, L"records", row, link));
  }
  // Nine rows times three links gives 27 entries; entry i belongs to row i / 3 and link i % 3,
  // whose action is i % 3 + 1.
  ASSERT_EQ(acted.size(), static_cast<size_t>(3 * (list.size() - 1)));
  for (size_t i = 0; i < acted.size(); ++i) {
    EXPECT_EQ(acted[i].first, 1000 + static_cast<int>(i / 3));
    EXPECT_EQ(acted[i].second, static_cast<int>(i % 3) + 1);
  }
  // The mouse, on the rows whose texts try hardest to make links of their own.
  acted.clear();
  // Rows 2, 3 and 4 hold the <a> tag, the closing-then-opening tag and the brace tags; the third
  // link found on screen must still be that row's cancel link.
  for (int row : {2, 3, 4}) {
    const POINT pt = LinkPoint(row, 2);
    ASSERT_GE(pt.x, 0) << row;
    duitest::ClickAt(window.GetHWND(), pt);
    // Pumps so the posted clicks are handled before the next row is probed.
    duitest::Pump(30);
  }
  EXPECT_EQ(acted, (std::vector<std::pair<int, int>>{{1002, kCancel}, {1003, kCancel}, {1004, kCancel}}));
}

TEST_F(RecordListTest, RewrittenCellsKeepTheLinkCount) {
  // The text's markup is escaped, so the row gains exactly one link, 3 to 4, and cancel moves from
  // index 2 to 3.
  list.SetCell(0, 2, LinkCell(L"<a href=\"y\">y</a>", kCopyAccount));  // the plain cell becomes a link
  EXPECT_EQ(Row(0)->GetLinkCount(), 4);
  auto target = list.Link(0, 2);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->action, kCopyAccount);
  EXPECT_EQ(list.Link(0, 3)->action, kCancel);
  // Making cell 1 plain drops its link: copy moves from index 2 to 1, cancel from 3 to 2.
  list.SetCell(0, 1, TextCell(L"</a>"));  // and a link becomes plain text
  EXPECT_EQ(Row(0)->GetLinkCount(), 3);
  EXPECT_EQ(list.Link(0, 1)->action, kCopyAccount);
  EXPECT_EQ(list.Link(0, 2)->action, kCancel);
  // Rows share their link layouts: the other rows keep theirs.
  EXPECT_EQ(Row(1)->GetLinkCount(), 3);
  EXPECT_EQ(list.Link(1, 1)->action, kCopyAccount);
  EXPECT_EQ(list.Link(1, 2)->action, kCancel);
  // Column 6 lies past row 1's four cells; the new link still becomes row 1's fourth link, and row
  // 2 gains none.
  list.SetCell(1, 6, LinkCell(L"more", kOpenTask));  // past the row's last column
  EXPECT_EQ(list.Link(1, 3)->action, kOpenTask);
  EXPECT_FALSE(list.Link(2, 3));
  // Marks are per row, and a row out of range reads as unmarked.
  list.SetMarked(1, true);
  EXPECT_TRUE(list.IsMarked(1));
  EXPECT_FALSE(list.IsMarked(0));
  EXPECT_FALSE(list.IsMarked(99));
}

// A query's answer replaces every row in one step; rows keep their own records and link layouts,
// and their cells are escaped as Add escapes them.
TEST_F(RecordListTest, ReplacedRowsAreTheAnswersRows) {
  // Set before Replace so the test can see that Replace clears it.
  list.SetMarked(0, true);
  const auto texts = HostileTexts();
  // Link 0 opens, cell 1 is plain text, and rows with i % 3 == 0 get a copy link too: row 3 has
  // two links, row 7 one.
  const auto cellsOf = [&](size_t i) {
    const std::wstring& text = texts[i % texts.size()];
    std::vector<ListCell> cells = {LinkCell(std::to_wstring(2000 + i), kOpenTask), TextCell(text)};
    if (i % 3 == 0) cells.push_back(LinkCell(text, kCopyAccount));  // every third row: one link more
    return cells;
  };
  // More rows than texts, so texts repeat with i % 9.
  const size_t count = 500;
  // The builder is called once per index; it fills `cells` and returns that row's record.
  list.Replace(count, [&](size_t i, std::vector<ListCell>& cells) {
    cells = cellsOf(i);
    return Task{2000 + static_cast<int>(i), texts[i % texts.size()]};
  });
  // Both the records and the toolkit list hold exactly `count` rows; the summary row is gone.
  ASSERT_EQ(list.size(), static_cast<int>(count));
  ASSERT_EQ(list.list()->GetCount(), static_cast<int>(count));
  EXPECT_FALSE(list.IsMarked(0));
  for (int i : {0, 1, 2, 3, 7, 499}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.At(i)->id, 2000 + i);
    EXPECT_EQ(list.Link(i, 0)->action, kOpenTask);
    if (i % 3 == 0) {
      EXPECT_EQ(list.Link(i, 1)->action, kCopyAccount);
      EXPECT_EQ(list.Link(i, 1)->record->account, texts[i % texts.size()]);
    } else {
      EXPECT_FALSE(list.Link(i, 1));
    }
    const std::vector<ListCell> cells = cellsOf(static_cast<size_t>(i));
    for (size_t c = 0; c < cells.size(); ++c) {
      // Plain cells are expected as UIEscapeHtml of the text, link cells as UIMakeLink of the text
      // with the text itself as the link's target.
      EXPECT_EQ(Row(i)->GetText(static_cast<int>(c)), c == 1 ? DuiLib::UIEscapeHtml(cells[c].text)
                                                                : DuiLib::UIMakeLink(cells[c].text, cells[c].text));
    }
  }
  // 498 % 3 == 0, so row 498 has two links, and both must reach record 2498.
  EXPECT_TRUE(CUIAutomation::ClickLink(window.pm, L"records", 498, 0));
  EXPECT_TRUE(CUIAutomation::ClickLink(window.pm, L"records", 498, 1));
  EXPECT_EQ(acted, (std::vector<std::pair<int, int>>{{2498, kOpenTask}, {2498, kCopyAccount}}));
  // With zero rows the builder is never called, and both the records and the list end empty.
  list.Replace(0, [&](size_t, std::vector<ListCell>&) { return Task{}; });
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.list()->GetCount(), 0);
}

}  // namespace
}  // namespace yy::client
