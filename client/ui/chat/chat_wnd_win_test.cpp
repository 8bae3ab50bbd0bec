// The task chat window in-process: opened from a task's detail through the main window's routing,
// its labels, the record with its grouping, sending text, buzz and pictures, the replies of its
// task, closing and handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/text.h"
#include "client/ui/chat/chat_test_data_win.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/chat/chat_pages_win.h"
#include "client/ui/pictures/picture_viewers_win.h"
#include "client/ui/testing/test_pictures_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::BoxRecorder;
using testing::Line;
using testing::TaskDetail;

// Hands a message to the frame as WM_USER + n, with ownership passed through WPARAM by release().
// SendMessageW is synchronous, so the frame has handled the message when this returns. Each call
// pairs n with the message type the frame expects for it.
template <class T>
void Deliver(HWND hwnd, unsigned n, std::unique_ptr<T> message) {
  SendMessageW(hwnd, WM_USER + n, reinterpret_cast<WPARAM>(message.release()), 0);
}

// The fake with a picture connection that can refuse.
struct ChatServices : testing::FakeServices {
  // When set, EnqueuePicture fails, so SendPicture's refusal branch can be tested.
  bool refusePictures = false;
  bool EnqueuePicture(std::unique_ptr<NetMsgBase> message) override {
    if (refusePictures) return false;
    return FakeServices::EnqueuePicture(std::move(message));
  }
};

class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseClientSkin();
    // SYSTEMTIME order is year, month, day of week, day, hour, minute, second, milliseconds, so
    // every timestamp reads "2026-12-14 10:20:30" until a test moves the clock.
    fake.now = SYSTEMTIME{2026, 12, 1, 14, 10, 20, 30, 0};
    frame = new CFrameWindowWnd(fake);
    // Login and init are then delivered, so the services know user 10001 and the account before
    // any chat opens.
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
    auto login = std::make_unique<LoginRcv>();
    login->userId = 10001;
    login->accountName = "13800138000";
    Deliver(hwnd, 1, std::move(login));
    auto init = std::make_unique<InitRcv>();
    init->accountName = "13800138000";
    init->phone = "13800138000";
    init->hasReferrer = true;
    Deliver(hwnd, 15, std::move(init));
    chats = frame->Controller<CChatPages>();
    ASSERT_NE(chats, nullptr);
    // The requests made during setup are cleared, so each test sees only its own.
    fake.sent.clear();
  }
  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    testing::TakeQuitMessage();
  }
  // Delivers a detail and returns the window registered for its task, or null when none was made.
  CChatWnd* Open(int32_t taskId, int32_t status) {
    Deliver(hwnd, 9, TaskDetail(taskId, status));
    return chats->Window(taskId);
  }
  DuiLib::CPaintManagerUI& pm(CChatWnd* w) { return w->PaintManager(); }
  std::wstring Text(CChatWnd* w, const wchar_t* name) { return CUIAutomation::GetText(pm(w), name); }
  bool Enabled(CChatWnd* w, const wchar_t* name) { return CUIAutomation::IsEnabled(pm(w), name); }
  void Push(int32_t taskId, bool fromShop, int32_t kind, const std::wstring& text, const std::string& time) {
    auto m = std::make_unique<ChatMsgSnd>();
    // The message is built from Line, so its ids and GBK text match the record lines exactly.
    const ChatLine line = Line(fromShop, kind, text, time, taskId);
    m->fromId = line.fromId;
    m->toId = line.toId;
    m->kind = kind;
    m->text = line.text;
    m->time = time;
    m->taskId = taskId;
    Deliver(hwnd, 21, std::move(m));
  }
  void Online(int32_t taskId, uint8_t result) {
    auto r = std::make_unique<QueryUserOnlineRcv>();
    r->taskId = taskId;
    r->result = result;
    Deliver(hwnd, 34, std::move(r));
  }

  ChatServices fake;
  BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;
  CChatPages* chats = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(ChatTest, DetailOpensOneWindowPerTaskAndFillsIt) {
  // The product pictures are removed first, so the window must download both, giving the two
  // DownloadPicSnd below.
  for (const wchar_t* name : {L"20261201101010_ab.jpeg", L"20261201101011_ab.jpeg"}) {
    std::filesystem::remove(std::filesystem::path(fake.ProgramFolder() + L"..\\pis\\20261201\\" + name));
  }
  CChatWnd* w = Open(71, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w->GetHWND()));
  wchar_t title[64] = {};
  GetWindowTextW(w->GetHWND(), title, 64);
  EXPECT_STREQ(title, L"淘气买家88");
  EXPECT_EQ(fake.SentNames(), (std::vector<std::string>{"QueryUserOnlineSnd", "QueryChatRcdSnd", "QueryShaituInfoSnd",
                                                         "DownloadPicSnd", "DownloadPicSnd"}));
  EXPECT_EQ(fake.Last<QueryShaituInfoSnd>()->setId, 500);
  EXPECT_EQ(fake.Last<QueryShaituInfoSnd>()->taskId, 71);
  // Traced from TaskDetail: 88.5 shows as "88.50", 6.25 + 1.5 as "7.75", unset needChat and
  // byPhone as "不用聊天" and "电脑任务", unset accountOpenShop as "未开店", and expertAccount 1 as "达人号".
  const std::pair<const wchar_t*, const wchar_t*> labels[] = {
      {L"LblStoreType", L"淘宝："},          {L"LblConnCount", L"套餐"},         {L"LblMoney", L"88.50"},
      {L"LblBuyerCommission", L"7.75"},      {L"LblNeedAccept", L"需要签收"},    {L"LblNeedChat", L"不用聊天"},
      {L"LblByPhone", L"电脑任务"},          {L"LblTrueName", L"实名认证"},      {L"LblOpenStore", L"未开店"},
      {L"LblDarenhao", L"达人号"},           {L"LblTaskType", L"手机单"},        {L"LblSmallClass", L"等级：一钻"},
      {L"LblAddr", L"浙江 杭州"},            {L"LblIp", L"10.1.2.3"},            {L"LblSmallName", L"淘气买家88"},
      {L"LblRegTime", L"2019-03-04"},        {L"LblWeekCount", L"周不过：2"},    {L"LblMonthCount", L"月不过：5"},
      {L"LblHalfCount", L"半年不过：9"},     {L"ReEnterWay", L"搜索 连衣裙 第3页"}, {L"ReComment", L"质量很好，物流快"},
      {L"EdSalerComment", L"老客户"},        {L"LblTaskStatus", L"任务状态：进行中"},
  };
  for (const auto& [name, text] : labels) EXPECT_EQ(Text(w, name), text) << name;
  // The missing product picture arrives: the button shows it.
  auto picture = std::make_unique<DownloadPicRcv>();
  picture->pictureName = "20261201101010_ab.jpeg";
  const std::string bytes = testing::TestPicture(40, 30, 200, 60, 60);
  picture->picture.assign(bytes.begin(), bytes.end());
  // The frame writes the downloaded picture, and PictureArrived then sets it as BtnPic1's
  // background.
  Deliver(hwnd, 23, std::move(picture));
  EXPECT_NE(pm(w).FindControl(L"BtnPic1")->GetBkImage().find(L"20261201101010_ab.jpeg"), std::wstring::npos);
  // With status 1 and the online state still unknown, monitor is on while urge and cancel are off.
  EXPECT_TRUE(Enabled(w, L"BtnMonitor"));
  EXPECT_FALSE(Enabled(w, L"BtnShouhuo"));
  EXPECT_FALSE(Enabled(w, L"BtnCancelTask"));

  // Review info for this task (a task-set detail's answer carries 0 and is not ours).
  auto info = std::make_unique<QueryShaituInfoRcv>();
  info->forTaskId = 71;
  info->pictureReview = true;
  info->followUpReview = true;
  info->followUpDays = 5;
  Deliver(hwnd, 54, std::move(info));
  EXPECT_EQ(Text(w, L"LblShaitu"), L"需要晒图");
  EXPECT_EQ(Text(w, L"LblZhuiping"), L"5天后追评");

  // A second detail of the same task refills that window and asks for no record.
  fake.sent.clear();
  auto again = TaskDetail(71, 2);
  again->storeType = 2;
  again->accountCredit = 7;  // outside JD's grades: no name
  Deliver(hwnd, 9, std::move(again));
  // The second detail goes to the same window: still one window for task 71.
  EXPECT_EQ(chats->Window(71), w);
  EXPECT_EQ(chats->windowCount(), 1u);
  for (const std::string& name : fake.SentNames()) EXPECT_NE(name, "QueryChatRcdSnd");
  EXPECT_EQ(Text(w, L"LblStoreType"), L"京东：");
  EXPECT_EQ(Text(w, L"LblSmallClass"), L"等级：");
  EXPECT_EQ(Text(w, L"LblTrueName"), L"");
  EXPECT_EQ(Text(w, L"LblTaskStatus"), L"任务状态：已付款");
  EXPECT_TRUE(Enabled(w, L"BtnShouhuo"));
  EXPECT_FALSE(Enabled(w, L"BtnMonitor"));

  // A detail whose result is nonzero opens no window and shows an error box instead.
  auto failed = TaskDetail(72, 1);
  failed->result = 1;
  Deliver(hwnd, 9, std::move(failed));
  EXPECT_EQ(chats->Window(72), nullptr);
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(boxes.LastText(), L"查询任务详情失败");
  EXPECT_EQ(boxes.boxes.back().caption, L"");
}

TEST_F(ChatTest, RecordTextBuzzAndPicturesInOrder) {
  CChatWnd* w = Open(71, 1);
  ASSERT_NE(w, nullptr);
  auto record = std::make_unique<QueryChatRcdRcv>();
  // The first two worker lines share one header, and the second text follows without a header of
  // its own. Kinds 3, 1 and 2 become the buzz and picture notices, and the task 99 line is
  // filtered out.
  record->lines = {Line(false, 0, L"你好，在吗", "2026-12-14 10:00:00", 71),
                   Line(false, 0, L"已经下单", "2026-12-14 10:03:00", 71),
                   Line(true, 0, L"好的", "2026-12-14 10:05:00", 71),
                   Line(false, 3, L"", "2026-12-14 10:06:00", 71),
                   Line(false, 1, L"", "2026-12-14 10:07:00", 71),
                   Line(true, 2, L"", "2026-12-14 10:08:00", 71),
                   Line(false, 0, L"不是这个任务", "2026-12-14 10:08:00", 99)};
  Deliver(hwnd, 22, std::move(record));
  std::wstring expected =
      L"\r\n    淘气买家88  2026-12-14 10:00:00\r\n  你好，在吗\r\n  已经下单"
      L"\r\n    上海小店  2026-12-14 10:05:00\r\n  好的"
      L"\r\n               对方电了您一下 2026-12-14 10:06:00"
      L"\r\n           收到一张对方发来的图片 2026-12-14 10:07:00"
      L"\r\n           您发送了一张图片给对方 2026-12-14 10:08:00";
  EXPECT_EQ(Text(w, L"ReAll"), expected);
  // Only the worker's kind 1 line is listed as received, named from its time and task.
  EXPECT_EQ(w->receivedPictures(), std::vector<std::string>{"20261214100700_71.jpg"});
  EXPECT_EQ(Text(w, L"BtnRcvPicSet"), L"收图1张");
  EXPECT_EQ(Text(w, L"BtnSndPicSet"), L"发图1张");

  // Enter sends the trimmed text; blanks send nothing.
  fake.sent.clear();
  // Blanks only: nothing is queued.
  CUIAutomation::TypeText(pm(w), L"ReSnd", L"   ");
  CUIAutomation::PressKey(pm(w), L"ReSnd", VK_RETURN);
  EXPECT_TRUE(fake.sent.empty());
  CUIAutomation::TypeText(pm(w), L"ReSnd", L"  明天发货 ");
  CUIAutomation::PressKey(pm(w), L"ReSnd", VK_RETURN);
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ChatMsgSnd"});
  const auto* text = fake.Last<ChatMsgSnd>();
  EXPECT_EQ(text->kind, 0);
  EXPECT_EQ(GbkToWideLossy(text->text), L"明天发货");
  // The send time comes from the fixed clock.
  EXPECT_EQ(text->time, "2026-12-14 10:20:30");
  EXPECT_EQ(text->fromId, testing::kShopChatId);
  EXPECT_EQ(text->toId, testing::kWorkerChatId);
  EXPECT_EQ(text->taskId, 71);
  EXPECT_EQ(Text(w, L"ReSnd"), L"");
  expected += L"\r\n    上海小店  2026-12-14 10:20:30\r\n  明天发货";
  EXPECT_EQ(Text(w, L"ReAll"), expected);

  // Buzz: kind 3, the sound, the button back after timer 5.
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnLaba"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ChatMsgSnd"});
  EXPECT_EQ(fake.Last<ChatMsgSnd>()->kind, 3);
  EXPECT_EQ(fake.sounds.back(), L"8.wav");
  EXPECT_FALSE(Enabled(w, L"BtnLaba"));
  // The timer message is sent directly instead of waiting the 5 s.
  SendMessageW(w->GetHWND(), WM_TIMER, CChatWnd::kTimerBuzz, 0);
  EXPECT_TRUE(Enabled(w, L"BtnLaba"));
  // The buzz line is added to the expected text, but the record is checked only later.
  expected += L"\r\n               您电了对方一下 2026-12-14 10:20:30";

  // A capture: bytes on the picture connection, then the same message without them.
  fake.sent.clear();
  // The clock moves one second on, so the capture gets its own name, 20261214102031_71.jpg.
  fake.now.wSecond = 31;
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnPic"));
  ASSERT_EQ(fake.captures.size(), 1u);
  EXPECT_NE(fake.captures[0].find(L"..\\pis\\20261214\\20261214102031_71.jpg"), std::wstring::npos) << fake.captures[0];
  // The window is visible again after the capture.
  EXPECT_TRUE(IsWindowVisible(w->GetHWND()));
  ASSERT_EQ(fake.sentPictures.size(), 1u);
  const auto& upload = static_cast<const ChatMsgSnd&>(*fake.sentPictures[0]);
  EXPECT_EQ(upload.kind, 2);
  EXPECT_EQ(upload.time, "2026-12-14 10:20:31");
  EXPECT_EQ(std::string(upload.picture.begin(), upload.picture.end()), fake.captureBytes);
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ChatMsgSnd"});
  EXPECT_EQ(fake.Last<ChatMsgSnd>()->kind, 2);
  EXPECT_EQ(fake.Last<ChatMsgSnd>()->time, "2026-12-14 10:20:31");
  // The main-connection copy carries no bytes.
  EXPECT_TRUE(fake.Last<ChatMsgSnd>()->picture.empty());
  EXPECT_EQ(w->sentPictures().back(), "20261214102031_71.jpg");
  EXPECT_EQ(Text(w, L"BtnSndPicSet"), L"发图2张");
  expected += L"\r\n           您发送了一张图片给对方 2026-12-14 10:20:31";

  // The picture connection refuses: nothing shown, nothing on the main connection.
  fake.sent.clear();
  fake.refusePictures = true;
  fake.now.wSecond = 32;
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnPic"));
  // The refused picture sends nothing on the main connection and leaves the count at 2.
  EXPECT_TRUE(fake.sent.empty());
  EXPECT_EQ(Text(w, L"BtnSndPicSet"), L"发图2张");

  // The worker's live messages join in order; another task's do not.
  Push(71, false, 0, L"收到\r\n    上海小店  2026-12-14 10:30:00\r\n  退款吧", "2026-12-14 10:21:00");
  Push(71, false, 1, L"", "2026-12-14 10:21:05");
  // Task 72's message does not reach task 71's record.
  Push(72, false, 0, L"别的任务", "2026-12-14 10:21:06");
  expected += L"\r\n    淘气买家88  2026-12-14 10:21:00\r\n  收到      上海小店  2026-12-14 10:30:00    退款吧"
              L"\r\n           收到一张对方发来的图片 2026-12-14 10:21:05";
  EXPECT_EQ(Text(w, L"ReAll"), expected);
  EXPECT_EQ(Text(w, L"BtnRcvPicSet"), L"收图2张");
  // The record as the merchant sees it, before the viewer opens over it.
  testkit::PumpMessages(80);
  EXPECT_TRUE(testkit::IsUncovered(w->GetHWND())) << "the screenshot would show another window";
  EXPECT_FALSE(testkit::SaveScreenshot(w->GetHWND(), L"chat-record").empty());

  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnRcvPicSet"));
  auto* viewers = frame->Controller<CPictureViewers>();
  ASSERT_NE(viewers->viewer(), nullptr);
  // The viewer lists the received pictures in order: the record's picture, then the live one.
  EXPECT_EQ(viewers->viewer()->names(), (std::vector<std::string>{"20261214100700_71.jpg", "20261214102105_71.jpg"}));
  EXPECT_FALSE(testkit::IsUncovered(w->GetHWND())) << "the viewer shows in front";
}

TEST_F(ChatTest, HiddenWindowCountsOnceAsUnreadAndClosingNeverLeavesADanglingWindow) {
  CChatWnd* w = Open(71, 1);
  ASSERT_NE(w, nullptr);
  // Alt+F4 or the taskbar's close hides it like BtnClose: still registered.
  SendMessageW(w->GetHWND(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(w->GetHWND()));
  ASSERT_EQ(chats->Window(71), w);
  // Ten messages to the hidden window put task 71 in the unread queue only once.
  for (int i = 0; i < 10; ++i) Push(71, false, 0, L"在吗" + std::to_wstring(i), "2026-12-14 10:00:00");
  EXPECT_EQ(frame->unreadTasks(), std::deque<int32_t>{71});
  EXPECT_NE(Text(w, L"ReAll").find(L"在吗9"), std::wstring::npos);

  // Shown again: texts flash it and are not unread.
  Open(71, 1);
  EXPECT_TRUE(IsWindowVisible(w->GetHWND()));
  // Task 73 has no window, so it queues after 71.
  Push(73, false, 0, L"x", "2026-12-14 10:00:00");
  EXPECT_EQ(frame->unreadTasks(), (std::deque<int32_t>{71, 73}));

  // A window destroyed by any means leaves the registry: its task's messages become unread.
  DestroyWindow(w->GetHWND());
  EXPECT_EQ(chats->Window(71), nullptr);
  ASSERT_TRUE(CUIAutomation::Click(frame->PaintManager(), L"BtnNewMsg"));  // takes 71 off the queue
  Push(71, false, 0, L"还在吗", "2026-12-14 10:09:00");
  // With no window any more, task 71's message queues again after 73.
  EXPECT_EQ(frame->unreadTasks(), (std::deque<int32_t>{73, 71}));
}

TEST_F(ChatTest, RepliesOfItsTask) {
  CChatWnd* w = Open(71, 1);
  ASSERT_NE(w, nullptr);
  // Result 0 is offline: monitor off and cancel on. Result 1 below turns both around.
  Online(71, 0);
  EXPECT_EQ(Text(w, L"LblOnlieStatus"), L"对方状态：离线");
  EXPECT_FALSE(Enabled(w, L"BtnMonitor"));
  EXPECT_TRUE(Enabled(w, L"BtnCancelTask"));
  Online(71, 0xFF);
  EXPECT_EQ(Text(w, L"LblOnlieStatus"), L"对方状态：离线");
  Online(71, 1);
  EXPECT_EQ(Text(w, L"LblOnlieStatus"), L"对方状态：在线");
  EXPECT_TRUE(Enabled(w, L"BtnMonitor"));
  EXPECT_FALSE(Enabled(w, L"BtnCancelTask"));

  // Timer 1 asks again only while the window shows.
  fake.sent.clear();
  SendMessageW(w->GetHWND(), WM_TIMER, CChatWnd::kTimerOnline, 0);
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryUserOnlineSnd"});
  // Once hidden, a tick sends nothing, so the count stays at 1.
  ShowWindow(w->GetHWND(), SW_HIDE);
  SendMessageW(w->GetHWND(), WM_TIMER, CChatWnd::kTimerOnline, 0);
  EXPECT_EQ(fake.sent.size(), 1u);
  // Shown again for the clicks that follow.
  Open(71, 1);

  // Monitor: the request, and a refusal's text.
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnMonitor"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"AskMonitorSnd"});
  EXPECT_EQ(fake.Last<AskMonitorSnd>()->peerChatId, testing::kWorkerChatId);
  EXPECT_EQ(fake.Last<AskMonitorSnd>()->accountName, "13800138000");
  EXPECT_FALSE(Enabled(w, L"BtnMonitor"));
  auto monitor = std::make_unique<AskMonitorRcv>();
  monitor->result = 0xFF;
  Deliver(hwnd, 29, std::move(monitor));
  EXPECT_EQ(boxes.LastText(), L"对方不在线或者任务结束，截屏失败");
  // The refusal box is owned by the chat window, not by the frame.
  EXPECT_EQ(boxes.boxes.back().owner, w->GetHWND());
  Deliver(hwnd, 30, std::make_unique<MonitorDataSnd>());

  // Remark: kept only when the server took it.
  fake.sent.clear();
  CUIAutomation::TypeText(pm(w), L"EdSalerComment", L"加急");
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnAddComment"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"AddTaskCommentSnd"});
  EXPECT_EQ(GbkToWideLossy(fake.Last<AddTaskCommentSnd>()->comment), L"加急");
  auto refused = std::make_unique<AddTaskCommentRcv>();
  refused->result = 1;
  // A refused remark shows an error and leaves detail().remark as it was, so the same text is sent
  // again.
  Deliver(hwnd, 50, std::move(refused));
  EXPECT_EQ(boxes.LastText(), L"修改失败");
  EXPECT_EQ(boxes.boxes.back().caption, L"错误");
  EXPECT_EQ(GbkToWideLossy(w->detail().remark), L"老客户");
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnAddComment"));  // not saved: sent again
  EXPECT_EQ(fake.sent.size(), 2u);
  // A default answer counts as accepted, and RemarkSaved stores "加急".
  Deliver(hwnd, 50, std::make_unique<AddTaskCommentRcv>());
  EXPECT_EQ(boxes.LastText(), L"修改成功");
  EXPECT_EQ(GbkToWideLossy(w->detail().remark), L"加急");
  // The text now equals detail_.remark, so SaveRemark returns without sending.
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnAddComment"));  // saved: nothing to send
  EXPECT_EQ(fake.sent.size(), 2u);

  // Status pushes refill the window (and the task list re-queries, see the frame's tests).
  auto status = std::make_unique<UpdateTaskStatusSnd>();
  status->taskId = 71;
  status->status = 2;
  // A status push refills the window: status 2 shows "已付款" and enables the urge button.
  Deliver(hwnd, 31, std::move(status));
  EXPECT_EQ(Text(w, L"LblTaskStatus"), L"任务状态：已付款");
  EXPECT_TRUE(Enabled(w, L"BtnShouhuo"));

  // Urge: asks, sends this task only, the answer is shown.
  fake.sent.clear();
  // IDYES confirms the question box that Urge shows.
  boxes.answer = IDYES;
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnShouhuo"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"AskShouhuoSnd"});
  EXPECT_EQ(fake.Last<AskShouhuoSnd>()->taskIds, std::vector<int32_t>{71});
  EXPECT_FALSE(Enabled(w, L"BtnShouhuo"));
  Deliver(hwnd, 36, std::make_unique<AskShouhuoRcv>());
  EXPECT_EQ(boxes.LastText(), L"催收成功");

  // Buyer address for a paid task; refused text otherwise.
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnBuyerAddr"));
  EXPECT_EQ(Text(w, L"ReSnd"), L"杭州市西湖区文三路1号");

  // The worker account changed: status 0, the new name everywhere.
  auto changed = std::make_unique<ChangeSmallRcv>();
  changed->taskId = 71;
  changed->workerAccount = WideToGbkLossy(L"新小号");
  Deliver(hwnd, 47, std::move(changed));
  EXPECT_EQ(Text(w, L"LblSmallName"), L"新小号");
  EXPECT_EQ(Text(w, L"LblTaskStatus"), L"任务状态：未开始");
  // Later boxes are only information, answered with IDOK.
  boxes.answer = IDOK;
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnBuyerAddr"));
  EXPECT_EQ(boxes.LastText(), L"已完成的任务才能查看买家的收货地址");

  // Cancel: only while unpaid and the worker is offline; asks, sends, shows the new state.
  Online(71, 0);
  ASSERT_TRUE(Enabled(w, L"BtnCancelTask"));
  fake.sent.clear();
  boxes.answer = IDYES;
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnCancelTask"));
  EXPECT_EQ(boxes.LastText(), L"确定取消该任务？");
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"UpdateTaskStatusSnd"});
  const auto* cancel = fake.Last<UpdateTaskStatusSnd>();
  EXPECT_EQ(cancel->status, 4);
  EXPECT_EQ(cancel->setId, 500);
  EXPECT_EQ(GbkToWideLossy(cancel->changedBy), L"商家");
  EXPECT_EQ(Text(w, L"LblTaskStatus"), L"任务状态：已取消");
  EXPECT_FALSE(Enabled(w, L"BtnCancelTask"));

  // Copies, the rating page with its key encoded, buy again and blacklist.
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnSmall"));
  EXPECT_EQ(fake.clipboard.back(), L"新小号");
  SendMessageW(w->GetHWND(), WM_NULL, 0, 0);
  // Notify is called directly with a click on BtnSmallDetail.
  DuiLib::TNotifyUI click;
  click.sType = L"click";
  click.pSender = pm(w).FindControl(L"BtnSmallDetail");
  w->Notify(click);
  ASSERT_FALSE(fake.opened.empty());
  // The key's '+', '/' and '=' arrive percent-encoded as %2B, %2F and %3D.
  EXPECT_EQ(fake.opened.back(), L"https://rate.taobao.com/user-rate-UvCIYvm%2B%2F%3D");
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnBuyAgain"));
  // Both question boxes are confirmed by the IDYES set earlier.
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnAddBadList"));
  ASSERT_EQ(fake.SentNames(), (std::vector<std::string>{"BuyAgainSnd", "AddBadUserSnd"}));
  EXPECT_EQ(fake.Last<AddBadUserSnd>()->workerId, testing::kWorkerChatId);
  EXPECT_EQ(fake.Last<AddBadUserSnd>()->phone, "13800138000");
}

// Remarks and screenshot requests whose answers were lost with the connection are forgotten when
// the new session starts: later answers meet their own requests; the lost remark's task detail is
// asked for again, and the merchant is told.
TEST_F(ChatTest, AnswersLostWithTheConnectionLeaveNoStaleRequests) {
  CChatWnd* first = Open(71, 1);
  CChatWnd* second = Open(72, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Online(71, 1);
  fake.sent.clear();
  CUIAutomation::TypeText(pm(first), L"EdSalerComment", L"加急");
  ASSERT_TRUE(CUIAutomation::Click(pm(first), L"BtnAddComment"));
  ASSERT_TRUE(CUIAutomation::Click(pm(first), L"BtnMonitor"));
  ASSERT_EQ(fake.SentNames(), (std::vector<std::string>{"AddTaskCommentSnd", "AskMonitorSnd"}));

  // Message 24 is sent with no payload; a fresh login and init then start the new session
  // described above.
  SendMessageW(hwnd, WM_USER + 24, 0, 0);
  auto login = std::make_unique<LoginRcv>();
  login->userId = 10001;
  login->accountName = "13800138000";
  Deliver(hwnd, 1, std::move(login));
  fake.sent.clear();
  auto init = std::make_unique<InitRcv>();
  init->accountName = "13800138000";
  init->hasReferrer = true;
  Deliver(hwnd, 15, std::move(init));
  // Only the window with the lost remark gets the box, and only its task's detail is asked for
  // again.
  EXPECT_EQ(boxes.LastText(), L"网络连接中断过，刚才的备注可能已经保存，也可能没有保存。正在刷新任务详情，请查看。");
  EXPECT_EQ(boxes.boxes.back().owner, first->GetHWND());
  const auto sent = fake.SentNames();
  ASSERT_EQ(std::count(sent.begin(), sent.end(), "QueryTaskDetailSnd"), 1);
  EXPECT_EQ(fake.Last<QueryTaskDetailSnd>()->taskId, 71);

  CUIAutomation::TypeText(pm(second), L"EdSalerComment", L"包邮");
  ASSERT_TRUE(CUIAutomation::Click(pm(second), L"BtnAddComment"));
  // In the new session, the answer meets the second window's own remark.
  Deliver(hwnd, 50, std::make_unique<AddTaskCommentRcv>());
  EXPECT_EQ(boxes.LastText(), L"修改成功");
  EXPECT_EQ(boxes.boxes.back().owner, second->GetHWND());
  EXPECT_EQ(GbkToWideLossy(second->detail().remark), L"包邮");
  // The first window's lost remark was never stored.
  EXPECT_EQ(GbkToWideLossy(first->detail().remark), L"老客户");

  Online(72, 1);
  ASSERT_TRUE(CUIAutomation::Click(pm(second), L"BtnMonitor"));
  auto refused = std::make_unique<AskMonitorRcv>();
  refused->result = 0xFF;
  // The refusal reaches the second window, not the first window's stale monitor request.
  Deliver(hwnd, 29, std::move(refused));
  EXPECT_EQ(boxes.LastText(), L"对方不在线或者任务结束，截屏失败");
  EXPECT_EQ(boxes.boxes.back().owner, second->GetHWND());
}

// The server's detail may lag behind an urge: once the merchant urged a task in this session, no
// later detail brings its button back, whatever it says, unless the server refused the urge; other
// tasks keep their own state.
TEST_F(ChatTest, AnUrgeOfThisSessionOutlivesLaterDetails) {
  CChatWnd* w = Open(71, 2);
  ASSERT_NE(w, nullptr);
  CChatWnd* other = Open(72, 2);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(Enabled(w, L"BtnShouhuo"));
  // IDNO declines: nothing is sent and the button stays on.
  boxes.answer = IDNO;
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnShouhuo"));
  EXPECT_TRUE(Enabled(w, L"BtnShouhuo")) << "declined: nothing sent";
  boxes.answer = IDYES;
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(w), L"BtnShouhuo"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"AskShouhuoSnd"});
  Deliver(hwnd, 36, std::make_unique<AskShouhuoRcv>());

  const struct {
    int32_t status;
    bool urged;
  } later[] = {{2, false}, {2, true}, {1, false}, {2, false}};
  for (const auto& d : later) {
    SCOPED_TRACE(::testing::Message() << "status " << d.status << " urged " << d.urged);
    auto detail = TaskDetail(71, d.status);
    detail->urged = d.urged;
    Deliver(hwnd, 9, std::move(detail));
    EXPECT_FALSE(Enabled(w, L"BtnShouhuo"));
  }
  auto status = std::make_unique<UpdateTaskStatusSnd>();
  status->taskId = 71;
  status->status = 2;
  // A status push keeps it off as well.
  Deliver(hwnd, 31, std::move(status));
  EXPECT_FALSE(Enabled(w, L"BtnShouhuo"));

  // Task 72 was not urged, so its refreshed detail enables its button.
  Deliver(hwnd, 9, TaskDetail(72, 2));
  EXPECT_TRUE(Enabled(other, L"BtnShouhuo"));

  // A refused urge urged nothing: the button comes back at once.
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(other), L"BtnShouhuo"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"AskShouhuoSnd"});
  EXPECT_FALSE(Enabled(other, L"BtnShouhuo"));
  auto refused = std::make_unique<AskShouhuoRcv>();
  // The refusal callback clears urgeSent_ only for the window that urged: other comes back while w
  // stays off.
  refused->result = 1;
  Deliver(hwnd, 36, std::move(refused));
  EXPECT_TRUE(Enabled(other, L"BtnShouhuo"));
  EXPECT_FALSE(Enabled(w, L"BtnShouhuo"));
}

// Counts each window through the int behind LPARAM; returning TRUE continues the enumeration.
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Counts this thread's top-level windows.
int ThreadWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Handles come back after 200 windows with pictures were opened and destroyed.
TEST_F(ChatTest, HandlesReturnAfter200OpenCloseCycles) {
  // The product pictures are written locally, so each window shows them from the files without
  // downloading.
  const std::wstring folder = fake.ProgramFolder() + L"..\\pis\\20261201\\";
  std::filesystem::create_directories(std::filesystem::path(folder));
  const std::string picture = testing::TestPicture(64, 48, 26, 158, 143);
  for (const char* name : {"20261201101010_ab.jpeg", "20261201101011_ab.jpeg"}) {
    std::ofstream(std::filesystem::path(folder + Utf8ToWide(name).value_or(L"")), std::ios::binary) << picture;
  }
  // One cycle opens task 80, adds a record with a received picture, pumps, destroys the window and
  // checks that the registry dropped it.
  auto cycle = [&] {
    CChatWnd* w = Open(80, 1);
    ASSERT_NE(w, nullptr);
    auto record = std::make_unique<QueryChatRcdRcv>();
    record->lines = {Line(false, 0, L"你好", "2026-12-14 10:00:00", 80), Line(false, 1, L"", "2026-12-14 10:00:01", 80)};
    Deliver(hwnd, 22, std::move(record));
    testkit::PumpMessages(5);
    DestroyWindow(w->GetHWND());
    ASSERT_EQ(chats->Window(80), nullptr);
  };
  // Five warm-up cycles come before the baseline, so anything cached once is already counted in
  // it.
  for (int i = 0; i < 5; ++i) cycle();  // caches warm up
  testkit::PumpMessages(50);
  const int gdiBefore = duitest::CountGdiObjects();
  const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  const int windowsBefore = ThreadWindows();
  for (int i = 0; i < 200; ++i) cycle();
  testkit::PumpMessages(50);
  const int gdiAfter = duitest::CountGdiObjects();
  const DWORD userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  const int windowsAfter = ThreadWindows();
  std::printf("chat window handles: GDI %d -> %d, USER %lu -> %lu, top-level windows %d -> %d after 200 cycles\n",
              gdiBefore, gdiAfter, static_cast<unsigned long>(userBefore), static_cast<unsigned long>(userAfter),
              windowsBefore, windowsAfter);
  EXPECT_LE(windowsAfter, windowsBefore);
  // A slack of 4 objects is allowed for GDI and USER; top-level windows may not grow at all.
  EXPECT_LE(gdiAfter, gdiBefore + 4);
  EXPECT_LE(userAfter, userBefore + 4);
}

}  // namespace
}  // namespace yy::client
