// Pages 1, 4 and 5 against the simulator (started by ctest with its hostile records): the filters
// reach the server as entered, the lists fill, each link acts on its row's record with hostile
// texts around it, and cancelling asks, sends, reports and asks for the list again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/text.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/tasks/task_set_detail_page_win.h"
#include "client/ui/testing/sim_session_win_test_util.h"
#include "client/ui/testing/ui_test_util_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using testing::BoxRecorder;
using testing::PumpUntil;

// Each test starts from a fresh hidden main window connected to the running simulator. The
// simulator's request log and answer overrides are cleared first, so LastRequest and WaitRequest
// see only this test's traffic and no held or doubled answers remain from an earlier test.
class TaskPagesSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A zero control port means there is no simulator to drive; failing an ASSERT in SetUp stops
    // the test before any window is made.
    ASSERT_NE(ports.control, 0) << "no simulator ports";
    // "clear" empties the dump, so a request from an earlier test can never satisfy WaitRequest
    // here.
    testing::SimControl(ports, "clear");
    // Drops any hold, twice or reply override a previous test may have left on the simulator's
    // answers.
    testing::SimControl(ports, "answers clear");
    testing::UseClientSkin();
    frame = new CFrameWindowWnd(services);
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(services.Connect(hwnd));
    // Ed4Date is filled from the session's init data; ten characters means a full yyyy-mm-dd date
    // such as 2026-04-09 has arrived, so the pages have the user and date they put into queries.
    ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::GetText(pm(), L"Ed4Date").size() == 10; }))
        << "no session data";
  }
  void TearDown() override {
    // A test may already have destroyed the window; IsWindow keeps DestroyWindow off a stale
    // handle.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    testing::TakeQuitMessage();
  }
  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  DuiLib::CListUI* List(const wchar_t* name) {
    return static_cast<DuiLib::CListUI*>(pm().FindControl(name)->GetInterface(L"List"));
  }
  // Cell gives the text the list holds, markup included, so a link cell reads as its UIMakeLink
  // form and plain text as its escaped form.
  std::wstring Cell(const wchar_t* list, int row, int column) {
    auto* item = List(list)->GetItemAt(row);
    return static_cast<DuiLib::CListTextElementUI*>(item->GetInterface(L"ListTextElement"))->GetText(column);
  }
  // The row whose `column` reads `text`, or -1.
  int RowOf(const wchar_t* list, int column, const std::wstring& text) {
    // Linear scan; the first matching row wins, and -1 comes back when none matches, which callers
    // check with ASSERT_GE before using it.
    for (int i = 0; i < List(list)->GetCount(); ++i) {
      if (Cell(list, i, column) == text) return i;
    }
    return -1;
  }
  // The fields of the last request of `className` the simulator received ("" when none).
  std::string LastRequest(const std::string& className) {
    // The dump lists every request the simulator logged, in order; rfind picks the last one of the
    // class.
    const std::string dump = testing::SimControl(ports, "dump");
    const size_t at = dump.rfind("\"class\":\"" + className + "\"");
    if (at == std::string::npos) return "";
    // The request runs up to the next entry's {"connection": opening; for the last entry no such
    // text exists, and npos makes substr take the rest of the dump.
    const size_t end = dump.find("{\"connection\":", at);
    return dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  bool WaitRequest(const std::string& className, const std::string& field) {
    // Polls for up to 8000 ms. Only the newest request of the class is searched, so once a newer
    // one is logged, a match in an older request no longer counts.
    return PumpUntil([&] { return LastRequest(className).find(field) != std::string::npos; }, 8000);
  }

  // Read when the fixture is constructed; ports is declared before services, so it is already set
  // when services is built from it.
  testing::SimPorts ports = testing::ReadSimPorts();
  testing::SimServices services{ports};
  // Collects the message boxes the pages open, each with its text and caption, and answers them
  // with `answer`, as the tests below read and set them.
  BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(TaskPagesSimTest, FiltersReachTheServerAsEntered) {
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnTaskMg"));
  // With no filter touched, the first visit asks for status 1.
  EXPECT_TRUE(WaitRequest("QueryTaskSetSnd", "\"status\":1"));
  CUIAutomation::SelectItem(pm(), L"Combo1Status", 0);
  // A quote and a '<' in the shop name must reach the server's JSON as typed, with only the quote
  // escaped.
  CUIAutomation::TypeText(pm(), L"Ed1StoreName", L"好店\"<");
  CUIAutomation::Click(pm(), L"BtnQueryTaskSet");
  EXPECT_TRUE(WaitRequest("QueryTaskSetSnd", "\"status\":0"));
  EXPECT_NE(LastRequest("QueryTaskSetSnd").find("\"shopName\":\"好店\\\"<\""), std::string::npos)
      << LastRequest("QueryTaskSetSnd");

  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnT"));
  // "12x" goes out as 12 and an empty field as 0. The trailing comma in each expected field keeps
  // "setId":12 from also matching a longer number such as 123.
  for (const auto& [typed, sent] : {std::pair<const wchar_t*, const char*>{L"12x", "\"setId\":12,"},
                                    {L"", "\"setId\":0,"}}) {
    CUIAutomation::TypeText(pm(), L"Ed4TaskSet", typed);
    // Cleared on each pass, so the second pass cannot be satisfied by the first pass's request.
    testing::SimControl(ports, "clear");
    CUIAutomation::Click(pm(), L"Btn4QueryTask");
    EXPECT_TRUE(WaitRequest("QueryTaskSnd", sent)) << LastRequest("QueryTaskSnd");
  }
}

TEST_F(TaskPagesSimTest, ListsFillAndLinksActOnTheirRowsWithHostileTexts) {
  CUIAutomation::Click(pm(), L"BtnTaskMg");
  ASSERT_TRUE(PumpUntil([&] { return List(L"tasksetlist")->GetCount() > 1; }));
  // The hostile row is found by its set id link. Its seller name pretends to be a link to 99, so
  // matching on the id keeps the fake link from being mistaken for the real one.
  const int hostile = RowOf(L"tasksetlist", 1, DuiLib::UIMakeLink(L"599", L"599"));
  ASSERT_GE(hostile, 0);
  // The seller name is shown escaped, so its markup stays text and adds no second link to the row.
  EXPECT_EQ(Cell(L"tasksetlist", hostile, 2), DuiLib::UIEscapeHtml(L"<a href=\"99\">99</a>\"'&"));
  EXPECT_EQ(Cell(L"tasksetlist", hostile, 12), DuiLib::UIEscapeHtml(L"</a><b>{a}</b>"));

  // Its set id opens the detail of set 599 (not 99, which its seller name pretends).
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", hostile, 0));
  ASSERT_TRUE(PumpUntil([&] { return frame->CurrentPage() == kPageTaskSetDetail; }));
  EXPECT_NE(LastRequest("QueryTaskSetDetailSnd").find("\"setId\":599"), std::string::npos);
  // Opening the detail also sends the review query for the same set.
  EXPECT_TRUE(WaitRequest("QueryShaituInfoSnd", "\"setId\":599"));

  // Back on the list, its task count shows its three tasks on page 4.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnBackTaskSet"));
  ASSERT_TRUE(PumpUntil([&] { return List(L"tasksetlist")->GetCount() > 1; }));
  // Link index 1 on a set row is its task count, which switches to the task page filtered to that
  // set.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", RowOf(L"tasksetlist", 1, L"<a href=\"599\">599</a>"), 1));
  EXPECT_EQ(frame->CurrentPage(), kPageTasks);
  // The simulator's set 599 holds three tasks; the list must hold exactly those.
  ASSERT_TRUE(PumpUntil([&] { return List(L"tasklist")->GetCount() == 3; })) << List(L"tasklist")->GetCount();
  // The trailing comma makes the match exact: 599 and not a longer id.
  EXPECT_TRUE(WaitRequest("QueryTaskSnd", "\"setId\":599,"));

  // Each task's copy links give that task's own texts; its id opens that task's chat.
  const int second = RowOf(L"tasklist", 1, L"<a href=\"109991\">109991</a>");
  ASSERT_GE(second, 0);
  // Link 1 copies the seller and link 2 the worker account. The clipboard must get the record's
  // raw texts, markup and entities as sent, not their escaped display forms.
  CUIAutomation::ClickLink(pm(), L"tasklist", second, 1);
  CUIAutomation::ClickLink(pm(), L"tasklist", second, 2);
  ASSERT_EQ(services.clipboard.size(), 2u);
  EXPECT_EQ(services.clipboard[0], L"<a href=\"99\">99</a>\"'&");
  EXPECT_EQ(services.clipboard[1], L"<br>换行&amp;&#60;");
  // Link 0, the task id, asks for that task's detail.
  CUIAutomation::ClickLink(pm(), L"tasklist", second, 0);
  EXPECT_TRUE(WaitRequest("QueryTaskDetailSnd", "\"taskId\":109991"));
  // Shown and pumped so the screenshot holds the painted hostile rows.
  ShowWindow(hwnd, SW_SHOW);
  testkit::PumpMessages(100);
  testkit::SaveScreenshot(hwnd, L"page04_tasks_hostile");
}

// Two sets' ids clicked; the server's detail answers overtake each other (held, then sent the
// last first) and its review answers come twice: the set asked for last shows, with its review.
TEST_F(TaskPagesSimTest, DetailAnswersOutOfOrderOrTwiceShowTheLastClickedSet) {
  // "hold" makes the simulator keep its detail answers until released. rfind("ok", 0) == 0 checks
  // that the control reply starts with "ok".
  ASSERT_EQ(testing::SimControl(ports, "answers QueryTaskSetDetailRcv hold").rfind("ok", 0), 0u);
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnTaskMg"));
  ASSERT_TRUE(PumpUntil([&] { return List(L"tasksetlist")->GetCount() > 1; }));
  // Two sets' id links clicked in turn send two detail queries.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 0));
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 1, 0));
  // Counts every occurrence of the class name in the dump. Both queries must have reached the
  // server before the held answers are released.
  ASSERT_TRUE(PumpUntil([&] {
    const std::string dump = testing::SimControl(ports, "dump");
    size_t count = 0;
    for (size_t at = dump.find("QueryTaskSetDetailSnd"); at != std::string::npos;
         at = dump.find("QueryTaskSetDetailSnd", at + 1)) {
      ++count;
    }
    return count >= 2;
  }));
  testkit::PumpMessages(200);  // the requests answered by the server and held
  // From here each review query is answered twice.
  ASSERT_EQ(testing::SimControl(ports, "answers QueryShaituInfoRcv twice").rfind("ok", 0), 0u);
  // The held detail answers go out last first, so the last clicked set's answer arrives before the
  // earlier one's. The page must then ignore the earlier, late answer.
  ASSERT_EQ(testing::SimControl(ports, "answers QueryTaskSetDetailRcv release-reversed").rfind("ok released=", 0), 0u);
  ASSERT_TRUE(PumpUntil([&] { return frame->CurrentPage() == kPageTaskSetDetail; }));
  testkit::PumpMessages(300);
  const std::string last = LastRequest("QueryTaskSetDetailSnd");
  const size_t at = last.find("\"setId\":");
  ASSERT_NE(at, std::string::npos) << last;
  // The set id follows the 8 characters of "setId":, and atoi stops at the comma: "setId":502,
  // gives 502.
  const int32_t lastSet = std::atoi(last.c_str() + at + 8);
  auto* detail = frame->Controller<CTaskSetDetailPage>();
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->detail(), nullptr);
  EXPECT_EQ(detail->detail()->setId, lastSet);
  // Of the doubled review answers, the review for the last asked set is the one the page acts on,
  // shown by its follow-up query.
  ASSERT_TRUE(WaitRequest("QueryShaituInfoSnd", "\"setId\":" + std::to_string(lastSet)));
  // Released and doubled answers are reset here too, not only in the next SetUp.
  testing::SimControl(ports, "answers clear");
}

TEST_F(TaskPagesSimTest, CancelAsksSendsReportsAndRequeries) {
  CUIAutomation::Click(pm(), L"BtnTaskMg");
  ASSERT_TRUE(PumpUntil([&] { return List(L"tasksetlist")->GetCount() > 1; }));
  const int row = RowOf(L"tasksetlist", 1, L"<a href=\"599\">599</a>");
  ASSERT_GE(row, 0);
  // Only a running set has a cancel link.
  ASSERT_EQ(Cell(L"tasksetlist", row, 4), L"发布中");
  // The confirmation box returns Yes, so the cancel goes ahead.
  boxes.answer = IDYES;
  testing::SimControl(ports, "clear");
  // Link index 2 on a running set row is cancel.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", row, 2));
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(boxes.boxes[0].text, L"确定取消任务集599？");
  EXPECT_TRUE(WaitRequest("CancelPublishTaskSnd", "\"setId\":599"));
  // The result box comes once the server's cancel answer arrives, after the confirmation.
  ASSERT_TRUE(PumpUntil([&] { return boxes.boxes.size() >= 2; }));
  EXPECT_EQ(boxes.boxes[1].text, L"任务集取消成功，但被接的任务将继续进行");
  // Asked again with the page's filter (发布中): the cancelled set is gone from the list.
  EXPECT_TRUE(WaitRequest("QueryTaskSetSnd", "\"status\":1"));
  // Index 0 sends status 0, as the first test shows, so ended sets list again and the cancelled
  // one can be checked.
  CUIAutomation::SelectItem(pm(), L"Combo1Status", 0);
  CUIAutomation::Click(pm(), L"BtnQueryTaskSet");
  ASSERT_TRUE(PumpUntil([&] {
    const int r = RowOf(L"tasksetlist", 1, L"<a href=\"599\">599</a>");
    return r >= 0 && Cell(L"tasksetlist", r, 4) == L"已结束";
  }));
  const int ended = RowOf(L"tasksetlist", 1, L"<a href=\"599\">599</a>");
  // An ended set shows no cancel link in column 11.
  EXPECT_EQ(Cell(L"tasksetlist", ended, 11), L"");
  // A refusal is told too.
  testing::SimControl(ports, "reply CancelPublishTaskRcv {\"result\":-1}");
  const int running = RowOf(L"tasksetlist", 4, L"发布中");  // a set of the demo data
  ASSERT_GE(running, 0);
  boxes.boxes.clear();
  CUIAutomation::ClickLink(pm(), L"tasksetlist", running, 2);
  // The first box is the confirmation, answered Yes as before; the second reports the refusal.
  ASSERT_TRUE(PumpUntil([&] { return boxes.boxes.size() >= 2; }));
  EXPECT_EQ(boxes.boxes[1].text, L"取消失败");
}

}  // namespace
}  // namespace yy::client

namespace yy::client {
namespace {

// The value of `key` in one request's field list as the simulator's dump writes it.
std::string FieldOf(const std::string& json, const std::string& key) {
  // Returns the raw value text. A string value keeps its quotes and escapes: "name":"a\"b" gives
  // "a\"b". Any other value runs to the next comma or closing brace: "storeType":1, gives 1.
  const std::string marker = "\"" + key + "\":";
  const size_t at = json.find(marker);
  // A field absent from the request gives a marker that no real value text equals; absent from
  // both requests, the two still compare equal.
  if (at == std::string::npos) return "<missing>";
  size_t i = at + marker.size();
  if (i < json.size() && json[i] == '"') {
    size_t end = i + 1;
    while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
    return json.substr(i, end + 1 - i);
  }
  const size_t end = json.find_first_of(",}", i);
  return json.substr(i, end - i);
}

// A visitor for Fields that keeps each field's name whatever its value's type, giving the full
// field list of a message.
struct NameCollector {
  std::vector<std::string> names;
  template <class V>
  void operator()(const char* name, const V&) { names.push_back(name); }
};

TEST_F(TaskPagesSimTest, PublishedSetShowsEveryValueAndItsCopyPublishesTheSameFields) {
  auto* publish = frame->Controller<CPublishPage>();
  ASSERT_NE(publish, nullptr);
  // The publish is stamped with the fake services' clock, set to now.
  GetLocalTime(&services.now);
  PublishForm form;  // not one default value where the form has a choice
  form.storeType = kStoreTmall;
  form.minLevel = 1;
  form.maxLevel = 5;
  form.sex = 2;
  form.needSignFor = true;
  form.needChat = true;
  form.noExpertAccounts = true;
  form.linkedShops = true;
  form.regTime = "6";
  form.weekCount = "7";
  form.monthCount = "21";
  form.halfCount = "95";
  form.accountInterval = "12";
  form.buyerInterval = "25";
  // Region mask: a 1 followed by 32 zeros.
  form.regionMask = "1" + std::string(32, '0');
  form.storeName = WideToGbkLossy(L"天猫旗舰店");
  form.principal = "88.50";
  form.taskCount = "2";
  form.taskInterval = "10";
  form.otherShops = 1;
  form.otherShopSeconds = 40;
  // Minutes spent browsing products 1 to 5, with per-product collecting flags on the next line.
  form.productMinutes = {3, 1, 2, 0, 1};
  form.collectProduct = {true, false, true, false, false};
  form.collectStore = true;
  form.hesitation = true;
  form.orderType = kOrderPhone;
  form.autoRepublish = false;
  form.enterWay = WideToGbkLossy(L"搜索 店名:好店");
  form.comment = WideToGbkLossy(L"好评<b>{1}");
  form.followUp = true;
  form.followUpDays = "5";
  form.followUpComment = WideToGbkLossy(L"追评：好用");
  publish->FillFromTaskSet(form);
  // Product picture 1 is captured so the publish carries a picture name to compare later.
  publish->CapturePicture(0);
  ASSERT_FALSE(publish->productPictures()[0].name.empty());
  boxes.boxes.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes.empty(); })) << "no publish result";
  EXPECT_EQ(boxes.boxes[0].text, L"发布成功");
  // The first publish's fields, kept for the comparison with the copy's publish.
  const std::string first = LastRequest("PublishTaskShaituSnd");
  ASSERT_FALSE(first.empty());
  // A follow-up comment is part of this set, so its text goes out in a request of its own.
  ASSERT_TRUE(WaitRequest("ZhuipingCSnd", "\"text\""));

  // The new set is the newest: its id opens page 5 with every value as published.
  CUIAutomation::Click(pm(), L"BtnTaskMg");
  ASSERT_TRUE(PumpUntil([&] { return List(L"tasksetlist")->GetCount() > 0; }));
  // The newest set is row 0; its id link opens the detail page.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 0));
  // Waits until the follow-up text shows, which needs the detail and its review to have been
  // answered first.
  ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::GetText(pm(), L"Re5Comment1") == L"追评：好用"; }));
  const struct {
    const wchar_t* name;
    const wchar_t* text;
  } shown[] = {{L"Ed5StoreType", L"天猫店"}, {L"Ed5StoreName", L"天猫旗舰店"}, {L"Ed5RegTime", L"6"},
               {L"Ed5WeekCount", L"7"},     {L"Ed5MonthCount", L"21"},       {L"Ed5HalfCount", L"95"},
               {L"Ed5SmallJiange", L"12"},  {L"Ed5BuyerJiange", L"25"},      {L"Ed5TaskCount", L"2"},
               {L"Ed5TaskJiange", L"600"},  {L"Ed5TotalMoney", L"88.50"},    {L"Ed5StoreCount", L"1"},
               {L"Ed5StoreTime", L"40"},    {L"Ed5Baby1Time", L"3"},         {L"Ed5Baby2Time", L"1"},
               {L"Ed5Baby3Time", L"2"},     {L"Ed5Baby5Time", L"0"},         {L"Ed5Status", L"发布中"},
               {L"Lbl5Addr", L"有要求"},    {L"Re5EnterWay", L"搜索 店名:好店"}, {L"Re5Comment", L"好评<b>{1}"},
               {L"Edt5ZhuiDate", L"5"},     {L"Ed5ConnCount", L"1"}};
  for (const auto& s : shown) EXPECT_EQ(CUIAutomation::GetText(pm(), s.name), s.text) << s.name;
  // A phone order browses three products only: products 4 and 5 go out as 0 minutes.
  for (const wchar_t* on : {L"Op5TrueName", L"Op5TelOrder", L"Op5Jiujie", L"Op5Accept", L"Op5NeedChat", L"Op5OpenStore", L"Op5Link",
                            L"Op5ScStore", L"Op5ScBaby1", L"Op5ScBaby3", L"Op5Zhuiping"}) {
    EXPECT_TRUE(CUIAutomation::IsSelected(pm(), on)) << on;
  }
  for (const wchar_t* off : {L"Op5CptOrder", L"Op5AutoRep", L"Op5ScBaby2", L"Op5SysPay", L"Op5Shaitu"}) {
    EXPECT_FALSE(CUIAutomation::IsSelected(pm(), off)) << off;
  }
  testkit::SaveScreenshot(hwnd, L"page05_published");

  // Copied and published again (the principal typed again): the same fields go out.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn5Copy"));
  // Copying switches straight to the publish page.
  ASSERT_EQ(frame->CurrentPage(), kPagePublish);
  // The principal is not copied, so it is typed again for the second publish to match the first.
  CUIAutomation::TypeText(pm(), L"EdTotalMoney", L"88.50");
  testing::SimControl(ports, "clear");
  boxes.boxes.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes.empty(); })) << "no second publish result";
  EXPECT_EQ(boxes.boxes[0].text, L"发布成功");
  const std::string second = LastRequest("PublishTaskShaituSnd");
  ASSERT_FALSE(second.empty());
  // Pins a few encoded values, so a field that went out blank or wrong in both requests cannot
  // pass the loop below unnoticed.
  ASSERT_EQ(FieldOf(first, "storeType"), "1");
  ASSERT_EQ(FieldOf(first, "orderKind"), "20");
  ASSERT_EQ(FieldOf(first, "taskIntervalSec"), "600");
  NameCollector fields;
  protocol::PublishTaskShaituSnd blank;
  // Fields visits every field of the message type, so the loop compares every field the message
  // has.
  protocol::PublishTaskShaituSnd::Fields(blank, fields);
  for (const std::string& name : fields.names) {
    if (name == "publishTime" || name == "picture1") continue;  // the time of each publish; bytes the server has
    EXPECT_EQ(FieldOf(second, name), FieldOf(first, name)) << name;
  }
  // The picture's bytes are skipped above, but the name the copy carries must still be the first
  // publish's.
  EXPECT_EQ(FieldOf(second, "picture1Name"), FieldOf(first, "picture1Name"));
}

}  // namespace
}  // namespace yy::client
