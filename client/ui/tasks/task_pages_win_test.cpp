// Pages 1, 4 and 5 driven in-process in the main window: filters to queries, replies to rows,
// every link acting on its row's record (with hostile texts in the rows), cancelling, status
// pushes, the detail page with its review and the copy into the publish form.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/text.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/testing/page_test_fixture_win.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/tasks/task_rules.h"
#include "client/ui/tasks/task_set_detail_page_win.h"
#include "client/ui/tasks/task_test_data.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;

using testing::Deliver;

// Records carry GBK bytes, as the server sends them, so test texts are converted before going in.
std::string Gbk(const wchar_t* text) { return WideToGbkLossy(text); }

// Texts a hostile or careless server could send: markup, quotes, link syntax, braces.
const wchar_t kHostileSeller[] = L"<a href=\"9\">9</a>\"'{&amp;";
// Closes a link and opens a fake one, to check that the account column's markup never becomes a
// link.
const wchar_t kHostileAccount[] = L"</a><a href=\"x\">伪</a>";

// Two sets: 501 running, with the hostile seller name, and 502 ended. The ended one is a copy, so
// both share amounts, counts and date.
std::unique_ptr<QueryTaskSetRcv> TaskSets() {
  auto reply = std::make_unique<QueryTaskSetRcv>();
  TaskSetRecord running;
  running.setId = 501;
  running.sellerName = Gbk(kHostileSeller);
  running.totalAmount = 1288.5;
  running.status = 1;
  running.taskTotal = 10;
  running.doneCount = 3;
  running.runningCount = 2;
  running.remainingCount = 5;
  running.createdAt = "2026-04-09 10:11:12";
  TaskSetRecord ended = running;
  ended.setId = 502;
  ended.sellerName = Gbk(L"好店");
  ended.status = 2;
  ended.taskTotal = 4;
  // A markup-laden end reason, which the ended row must show as text.
  ended.endReason = Gbk(L"<b>已完成</b>");
  reply->sets = {running, ended};
  return reply;
}

// Two tasks: 90001 with the hostile account and seller and a long buyer name for masking, and
// 90002, a copy with its own id, status, kind and plain account and seller.
std::unique_ptr<QueryTaskRcv> Tasks() {
  auto reply = std::make_unique<QueryTaskRcv>();
  TaskRecord a;
  a.taskId = 90001;
  a.buyer = Gbk(L"张三李四王五赵六钱七孙八");
  a.orderKind = 17;
  a.status = 1;
  a.createdAt = "2026-04-09 10:11:12";
  a.endedAt = "2026-04-10 08:00:00";
  a.workerAccount = Gbk(kHostileAccount);
  a.sellerId = Gbk(kHostileSeller);
  a.remark = Gbk(L"备注");
  TaskRecord b = a;
  b.taskId = 90002;
  // A status the row shows as empty text (checked below).
  b.status = 5;
  b.orderKind = 9;
  b.workerAccount = "tb_worker_2";
  b.sellerId = "seller-2";
  reply->tasks = {a, b};
  return reply;
}

// The main window after a login, with every page controller of the program.
class TaskPagesTest : public testing::PageTest {
 protected:
  // Login, then init, as the server sends them. Their account, user id and date are what the
  // queries below must carry.
  void SetUp() override {
    PageTest::SetUp();
    auto login = std::make_unique<LoginRcv>();
    login->userId = 10001;
    login->accountName = "13800138000";
    Deliver(hwnd, 1, std::move(login));
    auto init = std::make_unique<InitRcv>();
    init->accountName = "13800138000";
    init->serverYear = 2026;
    init->serverMonth = 4;
    init->serverDay = 9;
    init->hasReferrer = true;  // otherwise the introducer window opens, modal, at the next pump
    Deliver(hwnd, 15, std::move(init));
    // Login and init make the client send requests; clearing them lets every test count only its
    // own.
    fake.sent.clear();
  }
  DuiLib::CListUI* List(const wchar_t* name) {
    return static_cast<DuiLib::CListUI*>(pm().FindControl(name)->GetInterface(L"List"));
  }
  std::wstring Cell(const wchar_t* list, int row, int column) {
    auto* item = List(list)->GetItemAt(row);
    return static_cast<DuiLib::CListTextElementUI*>(item->GetInterface(L"ListTextElement"))->GetText(column);
  }
  DuiLib::CComboUI* Combo(const wchar_t* name) {
    return static_cast<DuiLib::CComboUI*>(pm().FindControl(name)->GetInterface(L"Combo"));
  }
  CTaskSetDetailPage* Detail() { return frame->Controller<CTaskSetDetailPage>(); }
  // Shown and pumped first, so the window has painted before it is saved.
  void Shot(const wchar_t* name) {
    ShowWindow(hwnd, SW_SHOW);
    testkit::PumpMessages(80);
    testkit::SaveScreenshot(hwnd, name);
  }
};

TEST_F(TaskPagesTest, TaskSetFiltersReachTheQuery) {
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnTaskMg"));
  const auto* first = fake.Last<QueryTaskSetSnd>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->status, 1);  // first visit: 发布中
  EXPECT_EQ(first->userId, 10001);
  EXPECT_EQ(first->accountName, "13800138000");
  EXPECT_EQ(first->shopName, "");
  // The task-set query starts without a date, unlike the task page's first query, which takes the
  // session's date.
  EXPECT_EQ(first->date, "");

  // Combo index 2 goes out as status 2, and the typed shop name as GBK with its '<' and '>'
  // unchanged.
  ASSERT_TRUE(CUIAutomation::SelectItem(pm(), L"Combo1Status", 2));
  ASSERT_TRUE(CUIAutomation::TypeText(pm(), L"Ed1StoreName", L"上海<店>"));
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnQueryTaskSet"));
  // One click sends exactly one message, the query and nothing else.
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskSetSnd"});
  const auto* query = fake.Last<QueryTaskSetSnd>();
  EXPECT_EQ(query->status, 2);
  EXPECT_EQ(query->shopName, Gbk(L"上海<店>"));
}

TEST_F(TaskPagesTest, TaskSetRowsAndEachLinkActsOnItsRecord) {
  CUIAutomation::Click(pm(), L"BtnTaskMg");
  Deliver(hwnd, 7, TaskSets());
  ASSERT_EQ(List(L"tasksetlist")->GetCount(), 2);
  // The hostile seller name shows escaped, so its fake link stays text.
  EXPECT_EQ(Cell(L"tasksetlist", 0, 2), DuiLib::UIEscapeHtml(kHostileSeller));
  // The amount 1288.5 shows with two decimals.
  EXPECT_EQ(Cell(L"tasksetlist", 0, 3), L"1288.50");
  EXPECT_EQ(Cell(L"tasksetlist", 0, 4), L"发布中");
  EXPECT_EQ(Cell(L"tasksetlist", 1, 4), L"已结束");
  EXPECT_EQ(Cell(L"tasksetlist", 1, 11), L"");  // no cancel link for an ended set
  Shot(L"page01_tasksets");

  // The set id of the second row asks for that set's detail.
  fake.sent.clear();
  // Link 0 of the second row asks for the detail of that row's set, 502, with the logged-in user.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 1, 0));
  ASSERT_NE(fake.Last<QueryTaskSetDetailSnd>(), nullptr);
  EXPECT_EQ(fake.Last<QueryTaskSetDetailSnd>()->setId, 502);
  EXPECT_EQ(fake.Last<QueryTaskSetDetailSnd>()->userId, 10001);

  // The ended set has two links only: a third link index does nothing.
  fake.sent.clear();
  CUIAutomation::ClickLink(pm(), L"tasksetlist", 1, 2);
  EXPECT_TRUE(fake.sent.empty());
  EXPECT_TRUE(boxes.boxes.empty());

  // Cancel asks first; No sends nothing.
  boxes.answer = IDNO;
  // With No answered, the confirmation opens but no cancel request is sent.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 2));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"确定取消任务集501？");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  EXPECT_TRUE(fake.sent.empty());
  boxes.answer = IDYES;
  // Yes sends the cancel for the row's set, marked as cancelled by the publisher.
  CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 2);
  const auto* cancel = fake.Last<CancelPublishTaskSnd>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->setId, 501);
  EXPECT_EQ(cancel->cancelledBy, Gbk(L"发布者"));

  // The result is told and the list asked for again, emptied first.
  for (uint8_t result : {uint8_t{0}, uint8_t{255}}) {
    boxes.boxes.clear();
    fake.sent.clear();
    auto reply = std::make_unique<CancelPublishTaskRcv>();
    reply->result = result;
    Deliver(hwnd, 26, std::move(reply));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, result == 0 ? L"任务集取消成功，但被接的任务将继续进行" : L"取消失败");
    EXPECT_EQ(boxes.boxes[0].caption, L"提示");
    EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskSetSnd"});
    // The list is emptied when the requery goes out, before any answer.
    EXPECT_EQ(List(L"tasksetlist")->GetCount(), 0);
    // Refilled so the next pass has rows to empty, and the failure below has rows to keep.
    Deliver(hwnd, 7, TaskSets());
  }

  // A failed query is told without a title and leaves the rows.
  boxes.boxes.clear();
  auto failed = std::make_unique<QueryTaskSetRcv>();
  // A nonzero result is a failed query.
  failed->result = 1;
  Deliver(hwnd, 7, std::move(failed));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"查询任务信息失败");
  EXPECT_EQ(boxes.boxes[0].caption, L"");
  // A failed query leaves the earlier rows in place.
  EXPECT_EQ(List(L"tasksetlist")->GetCount(), 2);
}

TEST_F(TaskPagesTest, TaskTotalShowsTheSetsTasksOnPageFour) {
  CUIAutomation::Click(pm(), L"BtnTaskMg");
  Deliver(hwnd, 7, TaskSets());
  // Filters left on page 4 must not leak into the query that the task-count link sends.
  CUIAutomation::TypeText(pm(), L"Ed4StoreName", L"旧店");
  Combo(L"Combo4Status")->SelectItem(3, false, false);
  fake.sent.clear();
  // Link 1 of the second row is its task count, set 502.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 1, 1));
  EXPECT_EQ(frame->CurrentPage(), kPageTasks);
  // The page that shows has its navigation button disabled.
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnT"));
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"BtnTaskMg"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskSnd"});  // once, though first visit
  const auto* query = fake.Last<QueryTaskSnd>();
  EXPECT_EQ(query->setId, 502);
  // Status, shop and date are reset, so the query asks for all of set 502's tasks.
  EXPECT_EQ(query->status, 0);
  EXPECT_EQ(query->shopName, "");
  EXPECT_EQ(query->date, "");
  // The set id also shows in the page's set field, so a later query from the page keeps it.
  EXPECT_EQ(Text(L"Ed4TaskSet"), L"502");
  // A second time (page 4 visited already) sends one query too.
  CUIAutomation::Click(pm(), L"BtnTaskMg");
  fake.sent.clear();
  CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 1);
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskSnd"});
  EXPECT_EQ(fake.Last<QueryTaskSnd>()->setId, 501);
}

TEST_F(TaskPagesTest, TaskFiltersReachTheQueryAsTyped) {
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnT"));
  const auto* first = fake.Last<QueryTaskSnd>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->date, "2026-04-09");  // the session's date
  EXPECT_EQ(first->setId, 0);
  EXPECT_EQ(first->page, 1);
  // Leading digits count: "12x" sends 12, and an empty field sends 0.
  const std::pair<const wchar_t*, int32_t> setIds[] = {{L"", 0}, {L"12x", 12}, {L"501", 501}};
  for (const auto& [typed, sent] : setIds) {
    CUIAutomation::TypeText(pm(), L"Ed4TaskSet", typed);
    fake.sent.clear();
    CUIAutomation::Click(pm(), L"Btn4QueryTask");
    ASSERT_NE(fake.Last<QueryTaskSnd>(), nullptr);
    EXPECT_EQ(fake.Last<QueryTaskSnd>()->setId, sent) << typed;
  }
  // Combo indexes go out as the status and task type values, and the typed texts as GBK.
  CUIAutomation::SelectItem(pm(), L"Combo4Status", 6);
  CUIAutomation::SelectItem(pm(), L"ComboUI4Type", 4);
  CUIAutomation::TypeText(pm(), L"Ed4StoreName", L"好店");
  CUIAutomation::TypeText(pm(), L"Ed4SmallName", L"tb小号");
  fake.sent.clear();
  CUIAutomation::Click(pm(), L"Btn4QueryTask");
  const auto* query = fake.Last<QueryTaskSnd>();
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->status, 6);
  EXPECT_EQ(query->taskType, 4);
  EXPECT_EQ(query->shopName, Gbk(L"好店"));
  EXPECT_EQ(query->workerAccount, Gbk(L"tb小号"));
}

TEST_F(TaskPagesTest, TaskRowsAndLinks) {
  CUIAutomation::Click(pm(), L"BtnT");
  Deliver(hwnd, 8, Tasks());
  ASSERT_EQ(List(L"tasklist")->GetCount(), 2);
  EXPECT_EQ(Cell(L"tasklist", 0, 4), L"进行中");
  EXPECT_EQ(Cell(L"tasklist", 1, 4), L"");
  // The created time shows without its year.
  EXPECT_EQ(Cell(L"tasklist", 0, 5), L"04-09 10:11:12");
  // The long buyer name comes out masked in its middle.
  EXPECT_EQ(Cell(L"tasklist", 0, 7), L"张三李四王五赵六*******七孙八");
  // Order kinds 17 and 9 show as different kind names.
  EXPECT_EQ(Cell(L"tasklist", 0, 9), L"纠结电脑");
  EXPECT_EQ(Cell(L"tasklist", 1, 9), L"鹬鹬特价");
  Shot(L"page04_tasks");

  fake.sent.clear();
  // Link 0, the task id, asks for the detail of that row's task.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist", 1, 0));
  ASSERT_NE(fake.Last<QueryTaskDetailSnd>(), nullptr);
  EXPECT_EQ(fake.Last<QueryTaskDetailSnd>()->taskId, 90002);
  // The copies give the record's own values, whatever markup they hold.
  CUIAutomation::ClickLink(pm(), L"tasklist", 0, 1);
  CUIAutomation::ClickLink(pm(), L"tasklist", 0, 2);
  CUIAutomation::ClickLink(pm(), L"tasklist", 1, 2);
  EXPECT_EQ(fake.clipboard, (std::vector<std::wstring>{kHostileSeller, kHostileAccount, L"tb_worker_2"}));

  // A new reply replaces the rows; a failed one keeps them.
  auto one = Tasks();
  // A reply with one task replaces both rows, not appends to them.
  one->tasks.resize(1);
  Deliver(hwnd, 8, std::move(one));
  EXPECT_EQ(List(L"tasklist")->GetCount(), 1);
  auto failed = std::make_unique<QueryTaskRcv>();
  // A failed reply is reported and keeps the one row.
  failed->result = 2;
  Deliver(hwnd, 8, std::move(failed));
  EXPECT_EQ(boxes.LastText(), L"查询任务信息失败");
  EXPECT_EQ(List(L"tasklist")->GetCount(), 1);
}

TEST_F(TaskPagesTest, StatusPushesRequeryThePageThatShows) {
  const struct {
    const wchar_t* button;
    const char* query;
  } cases[] = {{L"BtnTaskMg", "QueryTaskSetSnd"}, {L"BtnT", "QueryTaskSnd"}, {L"BtnMoneyMg", nullptr}};
  for (const auto& c : cases) {
    CUIAutomation::Click(pm(), c.button);
    fake.sent.clear();
    auto push = std::make_unique<UpdateTaskStatusSnd>();
    push->taskId = 90001;
    push->status = 2;
    Deliver(hwnd, 31, std::move(push));
    // A status push requeries only the list page that shows.
    EXPECT_EQ(fake.SentNames(), c.query ? std::vector<std::string>{c.query} : std::vector<std::string>{});
  }
}

TEST_F(TaskPagesTest, DetailFillsThePageAndAsksForItsReview) {
  // Picture 1 is on disk already (any picture file will do), picture 2 is not.
  namespace fs = std::filesystem;
  // The detail page looks for pictures under pis/<date> next to the program folder.
  const fs::path folder = fs::path(fake.ProgramFolder()) / L".." / L"pis" / L"20260409";
  fs::create_directories(folder);
  // Removed first because copy_file fails when the target already exists.
  fs::remove(folder / L"20260409101112_138001.jpeg");
  fs::copy_file(fs::path(fake.ProgramFolder()) / L".." / L"skinsaler" / L"logo56.png",
                folder / L"20260409101112_138001.jpeg");
  // Picture 2 must be missing, so it is the one the page downloads.
  fs::remove(folder / L"20260409101112_2.jpeg");
  QueryTaskSetDetailRcv sample = SampleTaskSetDetail();
  sample.picture2Name = "20260409101112_2.jpeg";
  // The page only takes a detail it asked for, so the set is asked for before its reply is
  // delivered.
  Detail()->Ask(sample.setId);  // as the list's link asks
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(sample));
  EXPECT_EQ(frame->CurrentPage(), kPageTaskSetDetail);
  const auto* review = fake.Last<QueryShaituInfoSnd>();
  ASSERT_NE(review, nullptr);
  // The review query is for the whole set, so its task id is 0.
  EXPECT_EQ(review->setId, 501);
  EXPECT_EQ(review->taskId, 0);
  const DetailView view = DetailViewOf(sample);
  // Every text and option on the page is checked against DetailViewOf for the same sample, so a
  // field the page forgets fails by name.
  for (const auto& [name, text] : view.texts) {
    const std::wstring wide(name, name + strlen(name));
    EXPECT_EQ(Text(wide.c_str()), Utf8ToWide(text).value()) << name;
  }
  for (const auto& [name, selected] : view.options) {
    EXPECT_EQ(CUIAutomation::IsSelected(pm(), std::wstring(name, name + strlen(name))), selected) << name;
  }
  EXPECT_EQ(Combo(L"Combo5SmallClass")->GetCurSel(), 1);
  EXPECT_EQ(Combo(L"Combo5SmallClassMax")->GetCurSel(), 5);
  EXPECT_EQ(Combo(L"Combo5Sex")->GetCurSel(), 2);
  auto* picture = static_cast<DuiLib::CButtonUI*>(pm().FindControl(L"Btn5Pic1")->GetInterface(L"Button"));
  // A picture found on disk is shown from its path under the program folder.
  EXPECT_EQ(picture->GetNormalImage(), fake.ProgramFolder() + L"..\\pis\\20260409\\20260409101112_138001.jpeg");
  // Only the missing picture is asked for, once, on the picture connection.
  std::vector<std::string> asked;
  for (const auto& m : fake.sentPictures) asked.push_back(static_cast<const DownloadPicSnd&>(*m).pictureName);
  // Only the missing picture is downloaded, once, on the picture connection and not the main one.
  EXPECT_EQ(asked, std::vector<std::string>{"20260409101112_2.jpeg"});

  auto shaitu = std::make_unique<QueryShaituInfoRcv>();
  shaitu->followUpReview = true;
  shaitu->pictureReview = true;
  shaitu->followUpDays = 5;
  shaitu->reviewPicture1 = "20260409_1.jpg";
  shaitu->reviewPicture2 = "2026";
  fake.sent.clear();
  Deliver(hwnd, 54, std::move(shaitu));
  // A follow-up review makes the page ask for the follow-up text of the same set.
  ASSERT_NE(fake.Last<QueryZhuiPingCSnd>(), nullptr);
  EXPECT_EQ(fake.Last<QueryZhuiPingCSnd>()->setId, 501);
  EXPECT_TRUE(CUIAutomation::IsSelected(pm(), L"Op5Zhuiping"));
  EXPECT_TRUE(CUIAutomation::IsSelected(pm(), L"Op5Shaitu"));
  EXPECT_EQ(Text(L"Edt5ZhuiDate"), L"5");
  EXPECT_EQ(Text(L"Btn5Zhui1"), L"");
  EXPECT_EQ(Text(L"Btn5Zhui2"), L"加图");
  auto text = std::make_unique<QueryZhuiPingCRcv>();
  text->text = Gbk(L"追评：很好用");
  Deliver(hwnd, 55, std::move(text));
  EXPECT_EQ(Text(L"Re5Comment1"), L"追评：很好用");
  Shot(L"page05_tasksetdetail");
  // Scrolled to the end, so the second screenshot holds the review part of the page.
  auto* scroll = static_cast<DuiLib::CContainerUI*>(pm().FindControl(L"VLay5Detail")->GetInterface(L"Container"));
  scroll->SetScrollPos(scroll->GetScrollRange());
  Shot(L"page05_tasksetdetail_review");

  // Nobody asked for these: ignored.
  auto stray = std::make_unique<QueryShaituInfoRcv>();
  stray->followUpDays = 9;
  // A review or follow-up text not asked for changes nothing on the page.
  Deliver(hwnd, 54, std::move(stray));
  EXPECT_EQ(Text(L"Edt5ZhuiDate"), L"5");
  auto strayText = std::make_unique<QueryZhuiPingCRcv>();
  strayText->text = "stray";
  Deliver(hwnd, 55, std::move(strayText));
  EXPECT_EQ(Text(L"Re5Comment1"), L"追评：很好用");

  // The next set has no follow-up: nothing of the previous one stays, and a JD set reads as such.
  QueryTaskSetDetailRcv jd = SampleTaskSetDetail();
  jd.setId = 777;
  jd.storeType = 2;
  // A picture name that climbs out of the folder must neither show nor be asked for.
  jd.picture1Name = "..\\..\\Windows\\win.ini";
  jd.picture2Name = "";
  fake.sentPictures.clear();
  Detail()->Ask(jd.setId);
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(jd));
  EXPECT_EQ(Text(L"Re5Comment1"), L"");
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"Op5Zhuiping"));
  EXPECT_EQ(Text(L"Btn5Zhui1"), L"加图");
  EXPECT_EQ(Text(L"Ed5StoreType"), L"京东店");
  // A JD set leaves 5 choices in the level combo.
  EXPECT_EQ(Combo(L"Combo5SmallClass")->GetCount(), 5);
  // The image from the previous set does not stay on the button.
  EXPECT_EQ(picture->GetNormalImage(), L"");
  EXPECT_TRUE(fake.sentPictures.empty());
  Deliver(hwnd, 54, std::make_unique<QueryShaituInfoRcv>());
  EXPECT_EQ(fake.Last<QueryZhuiPingCSnd>()->setId, 501);  // no follow-up: not asked again

  // Failures are told and change nothing.
  boxes.boxes.clear();
  // A failed detail is reported, and the page keeps the previous set's values.
  auto failed = std::make_unique<QueryTaskSetDetailRcv>(SampleTaskSetDetail());
  failed->result = 1;
  Detail()->Ask(failed->setId);
  Deliver(hwnd, 10, std::move(failed));
  EXPECT_EQ(boxes.LastText(), L"查询任务集详情失败");
  EXPECT_EQ(Text(L"Ed5StoreType"), L"京东店");
}

// Set A's id clicked, then set B's before A's detail came: the replies come in the order the
// client asked, and only B's detail and B's review show; copying copies B's.
TEST_F(TaskPagesTest, OnlyTheLastAskedSetsDetailAndReviewShow) {
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnTaskMg"));
  Deliver(hwnd, 7, TaskSets());
  fake.sent.clear();
  // Two sets asked for, one right after the other, before either answer.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 0));  // A: 501
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 1, 0));  // B: 502
  QueryTaskSetDetailRcv a = SampleTaskSetDetail();
  QueryTaskSetDetailRcv b = SampleTaskSetDetail();
  b.setId = 502;
  // The answers come in the order asked; the first, for A, is no longer awaited once B was asked.
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(a));
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(b));
  EXPECT_EQ(frame->CurrentPage(), kPageTaskSetDetail);
  ASSERT_NE(frame->Controller<CTaskSetDetailPage>()->detail(), nullptr);
  EXPECT_EQ(frame->Controller<CTaskSetDetailPage>()->detail()->setId, 502);
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(a));  // nobody asked (a duplicate)
  EXPECT_EQ(frame->Controller<CTaskSetDetailPage>()->detail()->setId, 502);

  // The server answers every review query it got, in order: A's set has a follow-up review, B's
  // has none.
  std::vector<int32_t> reviewQueries;
  for (const auto& m : fake.sent) {
    if (m->msgType == QueryShaituInfoSnd::kType) reviewQueries.push_back(static_cast<const QueryShaituInfoSnd&>(*m).setId);
  }
  fake.sent.clear();
  for (int32_t setId : reviewQueries) {
    auto review = std::make_unique<QueryShaituInfoRcv>();
    // Only A's review has a follow-up. Had the page taken it, it would ask for a follow-up text
    // and select the options checked below.
    if (setId == 501) {
      review->followUpReview = true;
      review->pictureReview = true;
      review->followUpDays = 5;
    }
    Deliver(hwnd, 54, std::move(review));
  }
  // A's review is not for the set asked last, so no follow-up text is asked for.
  EXPECT_EQ(fake.Last<QueryZhuiPingCSnd>(), nullptr);
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"Op5Zhuiping"));
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"Op5Shaitu"));
  EXPECT_NE(Text(L"Edt5ZhuiDate"), L"5");
  // The copy carries B's review state into the publish form, not A's.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn5Copy"));
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"OpZhuiping"));
  EXPECT_NE(Text(L"EdtZhuiDate"), L"5");
}

// A detail that arrives after the merchant moved to another page leaves them there.
TEST_F(TaskPagesTest, ALateDetailDoesNotTakeThePageAway) {
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnTaskMg"));
  Deliver(hwnd, 7, TaskSets());
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 0));
  // Leaving for the publish page before the detail arrives.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublishMg"));
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(SampleTaskSetDetail()));
  // The late detail is still taken in, but the page stays on publish.
  EXPECT_EQ(frame->CurrentPage(), kPagePublish);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnPublishMg"));  // the page that shows
  // Navigation still works from there, both ways.
  EXPECT_TRUE(CUIAutomation::Click(pm(), L"BtnTaskMg"));
  EXPECT_EQ(frame->CurrentPage(), kPageTaskSets);
  EXPECT_TRUE(CUIAutomation::Click(pm(), L"BtnPublishMg"));
  EXPECT_EQ(frame->CurrentPage(), kPagePublish);

  // Asked and answered while the list still shows: the detail page opens as before.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnTaskMg"));
  // A detail asked and answered while the list shows opens its page.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasksetlist", 1, 0));
  QueryTaskSetDetailRcv b = SampleTaskSetDetail();
  b.setId = 502;
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(b));
  EXPECT_EQ(frame->CurrentPage(), kPageTaskSetDetail);
}

TEST_F(TaskPagesTest, ReviewFailuresAreTold) {
  Detail()->Ask(501);
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(SampleTaskSetDetail()));
  auto failed = std::make_unique<QueryShaituInfoRcv>();
  failed->result = 1;
  Deliver(hwnd, 54, std::move(failed));
  // A failed review is reported in a titled box.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"查询是否晒图信息失败");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  Detail()->Ask(501);
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(SampleTaskSetDetail()));
  auto shaitu = std::make_unique<QueryShaituInfoRcv>();
  shaitu->followUpReview = true;
  // A follow-up review makes the page ask for its text, and the failure of that query is reported
  // next.
  Deliver(hwnd, 54, std::move(shaitu));
  auto text = std::make_unique<QueryZhuiPingCRcv>();
  text->result = 1;
  Deliver(hwnd, 55, std::move(text));
  EXPECT_EQ(boxes.LastText(), L"查询追评评语失败");
  // The follow-up text failure is reported without a title.
  EXPECT_EQ(boxes.boxes.back().caption, L"");
}

TEST_F(TaskPagesTest, CopyFillsThePublishFormAndShowsIt) {
  QueryTaskSetDetailRcv sample = SampleTaskSetDetail();
  sample.product1Minutes = 14;  // 4 minutes, no collecting
  Detail()->Ask(sample.setId);
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(sample));
  auto shaitu = std::make_unique<QueryShaituInfoRcv>();
  shaitu->followUpReview = true;
  shaitu->followUpDays = 5;
  Deliver(hwnd, 54, std::move(shaitu));
  auto text = std::make_unique<QueryZhuiPingCRcv>();
  text->text = Gbk(L"追评内容");
  Deliver(hwnd, 55, std::move(text));
  // Cleared so the copy's own picture requests, if any, are all that remain.
  fake.sentPictures.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn5Copy"));
  EXPECT_EQ(frame->CurrentPage(), kPagePublish);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnPublishMg"));
  // The copy selects the publish combos from the set's store type and levels.
  EXPECT_EQ(Combo(L"ComboStoreType")->GetCurSel(), 1);
  EXPECT_EQ(Combo(L"ComboSmallClass")->GetCurSel(), 1);
  EXPECT_EQ(Combo(L"ComboSmallClassMax")->GetCurSel(), 5);
  EXPECT_EQ(Combo(L"Combo0Baby1Time")->GetText(), L"4");
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"OpScBaby1"));
  // The principal is not copied; the form shows 0.
  EXPECT_EQ(Text(L"EdTotalMoney"), L"0");
  EXPECT_EQ(Text(L"EdStoreName"), L"天猫旗舰店");
  EXPECT_EQ(Text(L"ReComment1"), L"追评内容");
  EXPECT_EQ(Text(L"EdtZhuiDate"), L"5");
  EXPECT_TRUE(CUIAutomation::IsSelected(pm(), L"Op0Link"));
  EXPECT_TRUE(CUIAutomation::IsSelected(pm(), L"Op0Jiujie"));
  auto* publish = frame->Controller<CPublishPage>();
  ASSERT_NE(publish, nullptr);
  // The region mask is copied as the set holds it.
  EXPECT_EQ(publish->regionMask(), sample.regionMask);
  EXPECT_EQ(publish->productPictures()[0].name, "20260409101112_138001.jpeg");
  // The product picture is copied by name only, with no bytes.
  EXPECT_TRUE(publish->productPictures()[0].bytes.empty());
  Shot(L"page00_copied");

  // The next set, without a follow-up, copies none of the previous one's.
  Detail()->Ask(501);
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(SampleTaskSetDetail()));
  // This set's review has no follow-up, so none of the previous one's follow-up is copied.
  Deliver(hwnd, 54, std::make_unique<QueryShaituInfoRcv>());
  CUIAutomation::Click(pm(), L"Btn5Copy");
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"OpZhuiping"));
  EXPECT_EQ(Text(L"ReComment1"), L"");

  // What the merchant typed for the returning customer stays; a special-price set is copied as an
  // ordinary one (its option is hidden on the publish page), without the suffix its price added.
  pm().FindControl(L"Ed0AgainSmall")->SetText(L"tb_buyer");
  QueryTaskSetDetailRcv special = SampleTaskSetDetail();
  special.orderKind = 9;
  // A list price on a special-price set, which the enter-way text carries as a suffix.
  special.listPrice = 120;
  special.enterWay = Gbk(L"搜索 连衣裙 原价：120.00");
  Detail()->Ask(501);
  Deliver(hwnd, 10, std::make_unique<QueryTaskSetDetailRcv>(special));
  Deliver(hwnd, 54, std::make_unique<QueryShaituInfoRcv>());
  CUIAutomation::Click(pm(), L"Btn5Copy");
  EXPECT_EQ(Text(L"Ed0AgainSmall"), L"tb_buyer");
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"OpNeedSH"));
  // The copied enter way has the price suffix removed.
  EXPECT_EQ(Text(L"ReEnterWay"), L"搜索 连衣裙");
}

}  // namespace
}  // namespace yy::client
