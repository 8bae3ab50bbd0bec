// The main window driven in-process: server messages delivered as the dispatcher posts them,
// navigation, close confirmation, marquee, unread queue and blink, tray callback, update files.
#include <gtest/gtest.h>

#include "base/text.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::BoxRecorder;
using testing::FakeServices;

// Mirrors the dispatcher: the object is released into wParam, so from here the frame owns it and
// the unique_ptr frees nothing. SendMessageW on the window's own thread runs the handler before it
// returns, so a test can check the effects right after Deliver.
template <class T>
void Deliver(HWND hwnd, unsigned n, std::unique_ptr<T> message) {
  SendMessageW(hwnd, WM_USER + n, reinterpret_cast<WPARAM>(message.release()), 0);
}

// In these tests result 0 is an accepted login, 2 opens the update window and other values are
// refusals. The user id and account name come back in the InitSnd the frame sends.
std::unique_ptr<LoginRcv> Login(uint8_t result) {
  auto reply = std::make_unique<LoginRcv>();
  reply->result = result;
  reply->userId = 10001;
  reply->accountName = "13800138000";
  return reply;
}

// Session data for code 15. The points set the rank label, the unread ids join the unread queue,
// and the server date fills the date edits. knownMacs decides whether the fake adapter address is
// registered again. The balance 1288.5 shows as "1288.50" and the frozen 12.345 as "12.35", so two
// decimals, rounded.
std::unique_ptr<InitRcv> Init(int32_t points, std::vector<int32_t> unread = {}) {
  auto reply = std::make_unique<InitRcv>();
  reply->accountName = "13800138000";
  reply->displayName = WideToGbkLossy(L"上海小店");
  reply->balance = 1288.5;
  reply->frozen = 12.345;
  reply->creditPoints = points;
  reply->phone = "13800138000";
  reply->hasReferrer = true;
  reply->unreadTasks = std::move(unread);
  reply->serverYear = 2026;
  reply->serverMonth = 4;
  reply->serverDay = 9;
  reply->serverHour = 10;
  reply->knownMacs = {"AA-BB-CC-DD-EE-FF"};
  reply->pictureServerAddress = "127.0.0.1";
  reply->pictureServerPort = 27111;
  return reply;
}

// The kind decides how the frame treats the message: text is queued as unread, while a received
// picture or a buzz is not.
std::unique_ptr<ChatMsgSnd> Chat(int32_t task, int32_t kind) {
  auto chat = std::make_unique<ChatMsgSnd>();
  chat->taskId = task;
  chat->kind = kind;
  chat->text = "hi";
  return chat;
}

// Each test gets its own hidden frame on a FakeServices. The frame deletes itself when its window
// goes, so the fixture only ever destroys the window and never deletes the object.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseClientSkin();
    frame = new CFrameWindowWnd(fake);
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
  }
  // The IsWindow check is needed because several tests end with the window already gone (close,
  // forced logout, update). TakeQuitMessage removes the quit message such a close leaves, so it
  // cannot end the next test's loops.
  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    testing::TakeQuitMessage();
  }
  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  std::wstring Text(const wchar_t* name) { return CUIAutomation::GetText(pm(), name); }
  // An accepted login followed by session data. Clearing sent afterwards hides InitSnd,
  // AddUserMacSnd and SetAddrSnd, so each test sees only what its own steps send.
  void LogIn() {
    Deliver(hwnd, 1, Login(0));
    Deliver(hwnd, 15, Init(100));
    fake.sent.clear();
  }
  // Calls Notify directly with a timer notification instead of waiting for a real WM_TIMER, so
  // every tick is deterministic. The ids are the frame's own: 2 is the marquee and 3 the blink.
  void Timer(UINT id) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"timer";
    msg.wParam = id;
    msg.pSender = pm().GetRoot();
    frame->Notify(msg);
  }

  // fake is declared before frame and outlives it, because the frame keeps a reference to it.
  // boxes records each box's text, caption and type and answers with its answer field.
  FakeServices fake;
  BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
};

// The main window starts hidden, with the main title and a 950 by 670 frame.
TEST_F(FrameTest, HiddenUntilTheLoginSucceedsThenAsksForTheSessionData) {
  EXPECT_FALSE(IsWindowVisible(hwnd));
  wchar_t title[64];
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(title, kMainTitle);
  RECT rc;
  GetWindowRect(hwnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 950);
  EXPECT_EQ(rc.bottom - rc.top, 670);

  // An accepted login shows the window, marks the connection, starts the heartbeat once and asks
  // for session data for the user id and account in the reply.
  Deliver(hwnd, 1, Login(0));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(Text(L"LblNetStatus"), L"已连接");
  EXPECT_EQ(fake.heartbeatStarts, 1);
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"InitSnd"});
  EXPECT_EQ(fake.Last<InitSnd>()->userId, 10001);
  EXPECT_EQ(fake.Last<InitSnd>()->accountName, "13800138000");

  fake.sent.clear();
  // Two unread ids make the new-message button usable and play 4.wav. The date edits take the
  // server's date as yyyy-MM-dd, and the clock gets the server hour with zero milliseconds.
  Deliver(hwnd, 15, Init(100, {7, 8}));
  EXPECT_EQ(Text(L"LblMoney"), L"1288.50");
  EXPECT_EQ(Text(L"LblFrozen"), L"12.35");
  EXPECT_EQ(Text(L"LblUsername"), L"上海小店");
  EXPECT_EQ(Text(L"LblType"), L"四心(100)");
  EXPECT_EQ(Text(L"Ed2Date"), L"2026-04-09");
  EXPECT_EQ(Text(L"Ed4Date"), L"2026-04-09");
  EXPECT_EQ(Text(L"Ed14Date"), L"2026-04-09");
  EXPECT_EQ(fake.pictureServer, "127.0.0.1");
  EXPECT_EQ(fake.pictureServerPort, 27111);
  ASSERT_EQ(fake.clocks.size(), 1u);
  EXPECT_EQ(fake.clocks[0].wHour, 10);
  EXPECT_EQ(fake.clocks[0].wMilliseconds, 0);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Btn3GetMoney"));  // the referrer is set
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"BtnNewMsg"));
  EXPECT_EQ(frame->unreadTasks(), (std::deque<int32_t>{7, 8}));
  EXPECT_EQ(fake.sounds, std::vector<std::wstring>{L"4.wav"});
  // A new adapter address is registered, then the saved addresses are asked for.
  ASSERT_EQ(fake.SentNames(), (std::vector<std::string>{"AddUserMacSnd", "SetAddrSnd"}));
  // The fake adapter's default address is not among knownMacs, so it is registered before the
  // saved addresses are asked for.
  EXPECT_EQ(fake.Last<AddUserMacSnd>()->macAddress, "00-11-22-33-44-55");
  EXPECT_EQ(fake.Last<SetAddrSnd>()->operation, 0);
  EXPECT_EQ(fake.Last<SetAddrSnd>()->phone, "13800138000");

  // After a reconnect: no second heartbeat, the unread ids are not added twice, a known
  // adapter address is not sent again.
  fake.sent.clear();
  // Now the adapter matches knownMacs, so no AddUserMacSnd is sent. The unread ids {8, 9} merge
  // into {7, 8} as {7, 8, 9}: duplicates are skipped and arrival order is kept.
  fake.adapter = "AA-BB-CC-DD-EE-FF";
  Deliver(hwnd, 1, Login(0));
  Deliver(hwnd, 15, Init(100, {8, 9}));
  EXPECT_EQ(frame->unreadTasks(), (std::deque<int32_t>{7, 8, 9}));
  EXPECT_EQ(fake.SentNames(), (std::vector<std::string>{"InitSnd", "SetAddrSnd"}));
}

// The four worker-level combos get seven entries each, with the third one selected. A second
// InitRcv must clear them first; otherwise the count would grow to 14.
TEST_F(FrameTest, SessionDataRefillsTheWorkerLevelLists) {
  auto init = Init(100);
  init->surchargeTaobao = 0.5;
  Deliver(hwnd, 15, std::move(init));
  for (const wchar_t* name : {L"ComboSmallClass", L"ComboSmallClassMax", L"Combo5SmallClass", L"Combo5SmallClassMax"}) {
    auto* combo = static_cast<DuiLib::CComboUI*>(pm().FindControl(name)->GetInterface(L"Combo"));
    ASSERT_NE(combo, nullptr) << name;
    ASSERT_EQ(combo->GetCount(), 7) << name;
    EXPECT_EQ(combo->GetItemAt(0)->GetText(), L"0心(基本佣金4.0块)") << name;
    EXPECT_EQ(combo->GetItemAt(6)->GetText(), L"1钻(基本佣金8.5块)") << name;
    EXPECT_EQ(combo->GetCurSel(), 2) << name;
  }
  Deliver(hwnd, 15, Init(100));  // a second session refills, it does not append
  EXPECT_EQ(static_cast<DuiLib::CComboUI*>(pm().FindControl(L"ComboSmallClass")->GetInterface(L"Combo"))->GetCount(), 7);
}

// Rank label edges. 3 points is still a beginner and 4 is the first rank. 20000001 is VIP and one
// point more gets no rank name, and negative points count as beginner. The failed InitRcv at the
// end leaves the label of the previous case, 10000001.
TEST_F(FrameTest, RankLabelEdgesAndSignedPoints) {
  const struct {
    int32_t points;
    const wchar_t* label;
  } cases[] = {{3, L"新手(3)"}, {4, L"一心(4)"}, {20000001, L"VIP(20000001)"}, {20000002, L"(20000002)"},
               {-5, L"新手(-5)"}, {10000001, L"五黄冠(10000001)"}};
  for (const auto& c : cases) {
    Deliver(hwnd, 15, Init(c.points));
    EXPECT_EQ(Text(L"LblType"), c.label);
  }
  auto failed = Init(50);
  failed->result = 1;
  Deliver(hwnd, 15, std::move(failed));
  EXPECT_EQ(Text(L"LblType"), L"五黄冠(10000001)");  // a failed InitRcv changes nothing
}

// Each refusal shows exactly one box with the login-failed caption, restarts once more, leaves a
// quit message and keeps the window hidden. 200 stands for any unlisted result and gets the
// generic text. Nothing is sent to the server in any case.
TEST_F(FrameTest, RefusedLoginsTellTheUserAndRestartInUpdateMode) {
  const struct {
    uint8_t result;
    const wchar_t* text;
  } cases[] = {{254, L"账号或者密码错误！"},
               {253, L"此账号已被封，请联系客服(QQ1470258369)！"},
               {255, L"系统错误，请联系客服(QQ1470258369)！"},
               {200, L"登陆失败，请稍后重试，如有疑问请联系客服(QQ1470258369)！"}};
  int restarts = 0;
  for (const auto& c : cases) {
    boxes.boxes.clear();
    Deliver(hwnd, 1, Login(c.result));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].caption, L"登陆失败");
    EXPECT_EQ(fake.restarts, ++restarts);
    EXPECT_TRUE(testing::TakeQuitMessage());
    EXPECT_FALSE(IsWindowVisible(hwnd));
  }
  EXPECT_TRUE(fake.sent.empty());
}

// Round 0 expects each page's first-visit query once and round 1 expects none; pages 10, 3 and 0
// have no query at all. Only the current page's button is disabled, so six of the seven stay
// enabled. The publish button starts disabled because page 0 shows at start.
TEST_F(FrameTest, NavigationSendsEachFirstVisitQueryOnce) {
  LogIn();
  const struct {
    const wchar_t* button;
    int page;
    const char* query;
  } cases[] = {{L"BtnTaskMg", 1, "QueryTaskSetSnd"}, {L"BtnMoneyMg", 2, "QueryMoneyChangeSnd"},
               {L"BtnT", 4, "QueryTaskSnd"},         {L"BtnFahuo", 14, "QueryTaskExpressSnd"},
               {L"BtnRule", 10, nullptr},            {L"BtnPersonInfo", 3, nullptr},
               {L"BtnPublishMg", 0, nullptr}};
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnPublishMg"));
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      fake.sent.clear();
      ASSERT_TRUE(CUIAutomation::Click(pm(), c.button)) << c.page;
      EXPECT_EQ(frame->CurrentPage(), c.page);
      EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), c.button));
      const auto expected = c.query && round == 0 ? std::vector<std::string>{c.query} : std::vector<std::string>{};
      EXPECT_EQ(fake.SentNames(), expected) << c.page << " round " << round;
      int enabledNav = 0;
      for (const auto& other : cases) enabledNav += CUIAutomation::IsEnabled(pm(), other.button) ? 1 : 0;
      EXPECT_EQ(enabledNav, 6);
      testkit::PumpMessages(60);
      if (round == 0) {
        testkit::SaveScreenshot(hwnd, L"main-page" + std::to_wstring(c.page));
      }
    }
  }
  // The in-page back and version-log buttons lead to the listed pages. SelectPage jumps straight
  // to the source page without the navigation buttons.
  const struct {
    int from;
    const wchar_t* button;
    int page;
  } pageButtons[] = {{10, L"Btn10VersionLog", 13}, {13, L"Btn13Back", 10}, {5, L"BtnBackTaskSet", 1},
                     {12, L"Btn12Back", 1},        {6, L"Btn6Back", 2},     {7, L"Btn7Back", 2},
                     {11, L"Btn11Back", 3},        {8, L"Btn8Back", 6},     {9, L"Btn9Back", 7}};
  for (const auto& b : pageButtons) {
    frame->SelectPage(b.from);
    testkit::PumpMessages(40);
    if (b.from == 13) {
      testkit::SaveScreenshot(hwnd, L"main-page13");
    }
    ASSERT_TRUE(CUIAutomation::Click(pm(), b.button)) << b.from;
    EXPECT_EQ(frame->CurrentPage(), b.page);
  }
}

// Answering no keeps the window and the services. Once a chat message is unread, the question
// warns about losing it. After yes, the window is gone only after pumping, because the close waits
// until no handler of the window runs.
TEST_F(FrameTest, CloseAsksFirstAndTheLongerQuestionWithUnreadMessages) {
  LogIn();
  boxes.answer = IDNO;
  CUIAutomation::Click(pm(), L"BtnClose");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"确定要退出平台？");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  EXPECT_EQ(boxes.boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
  Deliver(hwnd, 21, Chat(5, ChatMsgSnd::kText));
  CUIAutomation::Click(pm(), L"BtnClose");
  EXPECT_EQ(boxes.LastText(), L"您还有未读消息，现在退出将丢失这些消息，确定要退出平台？");
  CUIAutomation::Pump(30);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(fake.stopping);

  boxes.answer = IDYES;
  CUIAutomation::Click(pm(), L"BtnClose");
  CUIAutomation::Pump(50);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(fake.stopping);
  EXPECT_TRUE(testing::TakeQuitMessage());
}

// Ten messages of one task leave one queue entry but play ten sounds. Each blink tick toggles the
// button between the unread count and an empty text.
TEST_F(FrameTest, ChatMessagesQueueUnreadTasksOnceAndBlink) {
  LogIn();
  for (int i = 0; i < 10; ++i) Deliver(hwnd, 21, Chat(42, ChatMsgSnd::kText));
  EXPECT_EQ(frame->unreadTasks(), std::deque<int32_t>{42});
  EXPECT_EQ(fake.sounds.size(), 10u);
  Timer(3);
  EXPECT_EQ(Text(L"BtnNewMsg"), L"新消息1");
  Timer(3);
  EXPECT_EQ(Text(L"BtnNewMsg"), L"");
  Timer(3);
  EXPECT_EQ(Text(L"BtnNewMsg"), L"新消息1");
  testkit::PumpMessages(60);
  testkit::SaveScreenshot(hwnd, L"main-newmsg");

  fake.sounds.clear();
  // Between them, the picture and the buzz play only 7.wav and add nothing to the queue. Only one
  // query is sent, a QueryTaskDetailSnd for task 44.
  Deliver(hwnd, 21, Chat(43, ChatMsgSnd::kPictureReceived));
  Deliver(hwnd, 21, Chat(44, ChatMsgSnd::kBuzz));
  EXPECT_EQ(fake.sounds, std::vector<std::wstring>{L"7.wav"});
  EXPECT_EQ(frame->unreadTasks(), std::deque<int32_t>{42});
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskDetailSnd"});
  EXPECT_EQ(fake.Last<QueryTaskDetailSnd>()->taskId, 44);

  // A registered chat window that shows gets the text and flashes; no unread entry.
  struct Chat : IChatWindow {
    int appended = 0, flashed = 0, statuses = 0;
    void AppendMessage(const ChatMsgSnd&) override { ++appended; }
    void TaskStatusChanged(const UpdateTaskStatusSnd&) override { ++statuses; }
    bool IsShown() const override { return true; }
    void Flash() override { ++flashed; }
  } chat;
  // A registered window that shows takes the text and flashes, and the task is not queued. A
  // status change for its task reaches it too, with 3.wav for status 2.
  frame->RegisterChatWindow(50, &chat);
  Deliver(hwnd, 21, ::yy::client::Chat(50, ChatMsgSnd::kText));
  EXPECT_EQ(chat.appended, 1);
  EXPECT_EQ(chat.flashed, 1);
  EXPECT_EQ(frame->unreadTasks(), std::deque<int32_t>{42});
  auto status = std::make_unique<UpdateTaskStatusSnd>();
  status->taskId = 50;
  status->status = 2;
  fake.sounds.clear();
  Deliver(hwnd, 31, std::move(status));
  EXPECT_EQ(chat.statuses, 1);
  EXPECT_EQ(fake.sounds, std::vector<std::wstring>{L"3.wav"});
  // The registry holds a raw pointer, so it is unregistered before the stack object dies.
  frame->UnregisterChatWindow(50);

  fake.sent.clear();
  // Clicking the button opens the oldest unread task, 42. The queue is then empty, so the button
  // turns disabled and blank.
  CUIAutomation::Click(pm(), L"BtnNewMsg");
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskDetailSnd"});
  EXPECT_EQ(fake.Last<QueryTaskDetailSnd>()->taskId, 42);
  EXPECT_TRUE(frame->unreadTasks().empty());
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnNewMsg"));
  EXPECT_EQ(Text(L"BtnNewMsg"), L"");
}

// A status change asks again for whichever list shows: the task sets on page 1, the tasks on page
// 4. Status 1 plays no sound.
TEST_F(FrameTest, TaskStatusRequeriesTheShownList) {
  LogIn();
  CUIAutomation::Click(pm(), L"BtnTaskMg");
  fake.sent.clear();
  auto status = std::make_unique<UpdateTaskStatusSnd>();
  status->status = 1;
  Deliver(hwnd, 31, std::move(status));
  EXPECT_TRUE(fake.sounds.empty());
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskSetSnd"});
  CUIAutomation::Click(pm(), L"BtnT");
  fake.sent.clear();
  Deliver(hwnd, 31, std::make_unique<UpdateTaskStatusSnd>());
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskSnd"});
}

// "维护通知abc" takes 11 GBK bytes and the expected width is 66, which is 11 times 6. Each marquee
// tick moves the text 2 to the left, and it restarts at 670 once it has scrolled past. The
// 2000-tick bound keeps the loop from hanging if it never restarts.
TEST_F(FrameTest, MarqueeRestartsOnceTheTextHasScrolledPast) {
  LogIn();
  auto notice = std::make_unique<NoticeSnd>();
  notice->text = WideToGbkLossy(L"维护通知abc");  // 8 + 3 bytes
  Deliver(hwnd, 27, std::move(notice));
  EXPECT_EQ(Text(L"LabelUI57"), L"维护通知abc");
  EXPECT_EQ(frame->announcementWidth(), 66);
  const int start = frame->marqueeX();
  Timer(2);
  EXPECT_EQ(frame->marqueeX(), start - 2);
  int ticks = 0;
  while (frame->marqueeX() != 670 && ticks < 2000) {
    Timer(2);
    ++ticks;
  }
  EXPECT_EQ(frame->marqueeX(), 670);
  // The last position before the restart was below -66 for the first time.
  EXPECT_LT(ticks, 2000);
}

// Pushed money is rounded to two decimals: 3.456 shows as "3.46" and 100 as "100.00". An accepted
// task plays 2.wav.
TEST_F(FrameTest, PushesAndSessionEvents) {
  LogIn();
  auto money = std::make_unique<MoneyUpdateMsgSnd>();
  money->balance = 3.456;
  money->frozen = 100;
  Deliver(hwnd, 14, std::move(money));
  EXPECT_EQ(Text(L"LblMoney"), L"3.46");
  EXPECT_EQ(Text(L"LblFrozen"), L"100.00");

  Deliver(hwnd, 5, std::make_unique<TaskAcceptMsgSnd>());
  EXPECT_EQ(fake.sounds.back(), L"2.wav");

  // ReadyRcv result 0 reports success and 255 reports failure. hasCaption tells an empty caption
  // apart from no caption.
  auto ready = std::make_unique<ReadyRcv>();
  Deliver(hwnd, 4, std::move(ready));
  ready = std::make_unique<ReadyRcv>();
  ready->result = 255;
  Deliver(hwnd, 4, std::move(ready));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, L"准备成功");
  EXPECT_EQ(boxes.boxes[1].text, L"准备失败");
  EXPECT_TRUE(boxes.boxes[1].hasCaption);
  EXPECT_EQ(boxes.boxes[1].caption, L"");

  // Code 24 carries no object. It marks the connection as reconnecting and starts one reconnect,
  // and the next accepted login marks it connected again.
  SendMessageW(hwnd, WM_USER + 24, 0, 0);
  EXPECT_EQ(Text(L"LblNetStatus"), L"重连中");
  EXPECT_EQ(fake.reconnectStarts, 1);
  Deliver(hwnd, 1, Login(0));
  EXPECT_EQ(Text(L"LblNetStatus"), L"已连接");

  // Objects of codes the frame does not act on are still taken and freed (checked by ASan in
  // the native build of the same ownership rules; here it must simply not crash).
  Deliver(hwnd, 43, std::make_unique<SetTaskAddrRcv>());

  boxes.boxes.clear();
  // A forced logout shows one box, stops the services and closes the window once the message loop
  // runs.
  Deliver(hwnd, 2, std::make_unique<LogoutByOther>());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"该账号在其他地方登陆，被迫下线，如有疑问请联系客服！");
  EXPECT_EQ(boxes.boxes[0].caption, L"");
  EXPECT_TRUE(fake.stopping);
  CUIAutomation::Pump(50);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(testing::TakeQuitMessage());
}

// The minimise button hides the window to the tray. The callback's wParam is the icon id and
// lParam the mouse message, so another icon or a mouse move leaves it hidden. A button release on
// icon 110 or a double click brings it back.
TEST_F(FrameTest, TrayMinimiseAndCallback) {
  LogIn();
  CUIAutomation::Click(pm(), L"BtnMin");
  EXPECT_FALSE(IsWindowVisible(hwnd));
  SendMessageW(hwnd, WM_USER + 28, 111, WM_LBUTTONUP);  // another icon
  SendMessageW(hwnd, WM_USER + 28, 110, WM_MOUSEMOVE);   // another mouse message
  EXPECT_FALSE(IsWindowVisible(hwnd));
  SendMessageW(hwnd, WM_USER + 28, 110, WM_RBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  CUIAutomation::Click(pm(), L"BtnMin");
  SendMessageW(hwnd, WM_USER + 28, 110, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(hwnd));
}

// With nothing unread the tray never blinks. Hidden with an unread task, the tray icon alternates
// and the button stays blank. Restoring the window resets the icon, and the button's blink
// resumes.
TEST_F(FrameTest, HiddenInTheTrayTheIconBlinksInsteadOfTheButton) {
  LogIn();
  Timer(3);
  EXPECT_FALSE(frame->trayBlink());  // nothing unread: no blinking at all
  Deliver(hwnd, 21, Chat(9, ChatMsgSnd::kText));
  CUIAutomation::Click(pm(), L"BtnMin");
  ASSERT_FALSE(IsWindowVisible(hwnd));
  Timer(3);
  EXPECT_TRUE(frame->trayBlink());  // starts with icon 112
  EXPECT_EQ(Text(L"BtnNewMsg"), L"");
  Timer(3);
  EXPECT_FALSE(frame->trayBlink());
  Timer(3);
  SendMessageW(hwnd, WM_USER + 28, 110, WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_FALSE(frame->trayBlink());  // back to icon 110
  Timer(3);
  EXPECT_EQ(Text(L"BtnNewMsg"), L"新消息1");
}

TEST_F(FrameTest, DateButtonsFillTheirEdits) {
  LogIn();
  // Local midnight of 2026-03-07. tm_isdst -1 lets mktime work out daylight saving itself. The
  // fake date picker hands this time back.
  struct tm local = {};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_isdst = -1;
  fake.pickedDay = static_cast<int64_t>(mktime(&local));
  // Each date button fills its own edit with the picked day formatted as yyyy-MM-dd.
  for (const auto& pair : {std::pair{L"Btn1Date", L"Ed1Date"}, std::pair{L"Btn2Date", L"Ed2Date"},
                           std::pair{L"Btn4Date", L"Ed4Date"}, std::pair{L"Btn8Date", L"Ed8Date"},
                           std::pair{L"Btn9Date", L"Ed9Date"}, std::pair{L"Btn14Date", L"Ed14Date"}}) {
    DuiLib::CControlUI* button = CUIAutomation::Find(pm(), pair.first);
    ASSERT_NE(button, nullptr) << pair.first;
    DuiLib::TNotifyUI msg;  // the buttons sit on pages that are not shown: click them directly
    msg.sType = L"click";
    msg.pSender = button;
    frame->Notify(msg);
    EXPECT_EQ(Text(pair.second), L"2026-03-07") << pair.second;
  }
}

// The task-set and task lists can go back to all days: "清空" empties their date, and a picker
// left without a day ever chosen (it hands back 0) empties the edit instead of writing 1970-01-01.
TEST_F(FrameTest, DateFiltersCanGoBackToAllDays) {
  // Calls Notify directly, as the date test does, because these buttons sit on pages that are not
  // shown.
  LogIn();
  auto click = [&](const wchar_t* name) {
    DuiLib::CControlUI* button = CUIAutomation::Find(pm(), name);
    ASSERT_NE(button, nullptr) << name;
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = button;
    frame->Notify(msg);
  };
  EXPECT_EQ(Text(L"Ed4Date"), L"2026-04-09");  // the server's day at the start
  // A clear button empties its edit and keeps its own label.
  for (const auto& pair : {std::pair{L"Btn1ClearDate", L"Ed1Date"}, std::pair{L"Btn4ClearDate", L"Ed4Date"}}) {
    frame->SetText(pair.second, L"2026-04-01");
    click(pair.first);
    EXPECT_EQ(Text(pair.second), L"") << pair.first;
    EXPECT_EQ(CUIAutomation::GetText(pm(), pair.first), L"清空");
  }
  // A picker that hands back 0 empties the edit.
  fake.pickedDay = 0;
  frame->SetText(L"Ed4Date", L"2026-04-09");
  click(L"Btn4Date");
  EXPECT_EQ(Text(L"Ed4Date"), L"");
}

// An update list that arrives before the update window opens installs nothing.
TEST_F(FrameTest, UpdateFilesAreTakenOnlyWhileTheUpdateWindowIsOpen) {
  auto files = [] {
    auto list = std::make_unique<FileListRcv>();
    protocol::UpdateFile file;
    file.name = "yy\\a.exe";
    file.bytes = {'M', 'Z'};
    list->files.push_back(file);
    list->fileCount = 1;
    return list;
  };
  Deliver(hwnd, 33, files());
  EXPECT_TRUE(fake.updates.empty());

  // Result 2 opens the update window, keeps the main window hidden and still starts the heartbeat.
  Deliver(hwnd, 1, Login(2));
  EXPECT_TRUE(frame->updateWindowOpen());
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(fake.heartbeatStarts, 1);
  // An unsigned update installs the files once, tells the user no program was started, then ends
  // the process.
  fake.updateOutcome = UpdateOutcome::Unsigned;
  Deliver(hwnd, 33, files());
  ASSERT_EQ(fake.updates.size(), 1u);
  EXPECT_EQ(fake.updates[0][0].name, "yy\\a.exe");
  EXPECT_EQ(fake.updates[0][0].bytes, "MZ");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  EXPECT_NE(boxes.boxes[0].text.find(L"未启动任何程序"), std::wstring::npos);
  CUIAutomation::Pump(50);
  EXPECT_FALSE(IsWindow(hwnd));  // the process ends
  EXPECT_TRUE(testing::TakeQuitMessage());
}

// A message box runs a message loop: a second update list, or a close, that arrives while the
// first list's box is open must neither install again nor take the window away under the box.
struct UpdateBoxVisit {
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
  FakeServices* fake = nullptr;
  UpdateOutcome secondOutcome = UpdateOutcome::Started;
  int boxes = 0;
  bool windowOutlivedTheLoop = false;
  size_t installsDuringTheBox = 0;
};

std::unique_ptr<FileListRcv> UpdateList() {
  auto list = std::make_unique<FileListRcv>();
  protocol::UpdateFile file;
  file.name = "yy\\a.exe";
  file.bytes = {'M', 'Z'};
  list->files.push_back(file);
  list->fileCount = 1;
  return list;
}

// Plays the first box's message loop. It posts a second list and a WM_CLOSE and pumps them while
// the box is still open, then records whether the window survived and how many installs happened.
// A nested box is answered at once so only the first one drives the loop.
int AnswerUpdateBoxWhileMorePushesArrive(const DuiLib::UIMessageBoxCall&, void* context) {
  auto* visit = static_cast<UpdateBoxVisit*>(context);
  if (++visit->boxes > 1) return IDOK;  // a box inside the box: only the first one plays the loop
  visit->fake->updateOutcome = visit->secondOutcome;
  PostMessageW(visit->hwnd, WM_USER + 33, reinterpret_cast<WPARAM>(UpdateList().release()), 0);
  PostMessageW(visit->hwnd, WM_CLOSE, 0, 0);
  CUIAutomation::Pump(100);  // what the box's own loop does meanwhile
  visit->windowOutlivedTheLoop = IsWindow(visit->hwnd) != FALSE;
  visit->installsDuringTheBox = visit->fake->updates.size();
  return IDOK;
}

// Each case uses its own services and window beside the fixture's. It expects one box, one install
// and a window that outlives the box's loop. The process ends only after the box returns.
TEST_F(FrameTest, OneUpdateAtATimeAndTheWindowOutlivesItsBox) {
  struct Case {
    const char* what;
    UpdateOutcome first;
    UpdateOutcome second;
  };
  const Case cases[] = {
      {"two unsigned lists", UpdateOutcome::Unsigned, UpdateOutcome::Unsigned},
      {"a refused list, then a signed one", UpdateOutcome::Refused, UpdateOutcome::Started},
      {"the same signed update twice", UpdateOutcome::Installed, UpdateOutcome::Installed},
  };
  for (const Case& c : cases) {
    FakeServices services;
    auto* window = new CFrameWindowWnd(services);
    HWND main = window->CreateHidden();
    ASSERT_NE(main, nullptr) << c.what;
    Deliver(main, 1, Login(2));
    ASSERT_TRUE(window->updateWindowOpen()) << c.what;
    services.updateOutcome = c.first;
    UpdateBoxVisit visit{window, main, &services, c.second};
    // The hook is removed right after the delivery so no later box in the loop reaches a visit
    // that has gone out of scope.
    DuiLib::UISetMessageBoxHook(&AnswerUpdateBoxWhileMorePushesArrive, &visit);
    Deliver(main, 33, UpdateList());
    DuiLib::UISetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(visit.boxes, 1) << c.what;
    EXPECT_TRUE(visit.windowOutlivedTheLoop) << c.what;
    EXPECT_EQ(visit.installsDuringTheBox, 1u) << c.what;
    EXPECT_EQ(services.updates.size(), 1u) << c.what;
    EXPECT_TRUE(services.stopping) << c.what;
    CUIAutomation::Pump(100);
    EXPECT_FALSE(IsWindow(main)) << c.what << ": the process ends after the update";
    testing::TakeQuitMessage();
  }
}

// A default RegisterRcv reports success and restarts the process.
TEST_F(FrameTest, RegistrationResults) {
  Deliver(hwnd, 32, std::make_unique<RegisterRcv>());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"恭喜您，注册成功!");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  EXPECT_EQ(fake.restarts, 1);  // in update mode: this process still holds the mutex
  EXPECT_TRUE(testing::TakeQuitMessage());
}

}  // namespace
}  // namespace yy::client

namespace yy::client {
namespace {

// Records what the frame routes to a page controller.
class RecordingPage : public PageController {
 public:
  using PageController::PageController;
  // Every routed call appends one readable line here, so a test can compare the order of calls.
  std::vector<std::wstring> events;
  // Setting this false reports the probe click as not handled.
  bool takeClicks = true;

  void OnFirstVisit(int page) override { events.push_back(L"visit " + std::to_wstring(page)); }
  void OnPageShown(int page) override { events.push_back(L"shown " + std::to_wstring(page)); }
  bool OnClick(const std::wstring& name, DuiLib::CControlUI&) override {
    if (name != L"BtnProbe") return false;
    events.push_back(L"click " + name);
    return takeClicks;
  }
  bool OnItemSelect(const std::wstring& name, DuiLib::CControlUI&, int item) override {
    events.push_back(L"itemselect " + name + L" " + std::to_wstring(item));
    return true;
  }
  bool OnListLink(const std::wstring& list, int row, int link) override {
    events.push_back(L"link " + list + L" " + std::to_wstring(row) + L" " + std::to_wstring(link));
    return true;
  }
  // This controller answers only code 11.
  std::vector<unsigned> Replies() const override { return {11}; }
  // The message type is recorded so a test can tell which class arrived under the code.
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override {
    events.push_back(L"reply " + std::to_wstring(n) + L" " + std::to_wstring(message.msgType));
  }
  void OnSessionData(const protocol::InitRcv&) override { events.push_back(L"session"); }
};

// The recorder is added after the controllers of the registry, so it sees only what none of those
// takes first.
class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseClientSkin();
    frame = new CFrameWindowWnd(services);
    ASSERT_NE(frame->CreateHidden(), nullptr);
    auto page = std::make_unique<RecordingPage>(*frame);
    recorder = page.get();
    frame->AddController(std::move(page));
  }
  void TearDown() override {
    DestroyWindow(frame->GetHWND());
    testing::TakeQuitMessage();
  }
  testing::FakeServices services;
  testing::BoxRecorder boxes;  // a real page answering a click must never block the test
  CFrameWindowWnd* frame = nullptr;
  RecordingPage* recorder = nullptr;
};

// Code 11 with its own class reaches the recorder. Code 11 carrying another class does not, and
// neither does code 8, which the recorder does not list. So exactly one event is recorded.
TEST_F(RouterTest, RepliesReachTheControllersOfTheirCodeOnly) {
  Deliver(frame->GetHWND(), 11, std::make_unique<protocol::QueryMoneyChangeRcv>());
  // A code whose object is of another class is not routed (and not leaked).
  Deliver(frame->GetHWND(), 11, std::make_unique<protocol::QueryTaskRcv>());
  Deliver(frame->GetHWND(), 8, std::make_unique<protocol::QueryTaskRcv>());
  ASSERT_EQ(recorder->events.size(), 1u);
  EXPECT_EQ(recorder->events[0], L"reply 11 " + std::to_wstring(protocol::QueryMoneyChangeRcv::kType));
}

// The navigation clicks show that "shown" comes before "visit" on a page's first visit. Page 0
// gets only "shown" here.
TEST_F(RouterTest, NotificationsGoToControllersBeforeTheFrame) {
  DuiLib::CPaintManagerUI& pm = frame->PaintManager();
  ASSERT_TRUE(DuiLib::CUIAutomation::Click(pm, L"BtnTaskMg"));  // the frame's own navigation
  ASSERT_TRUE(DuiLib::CUIAutomation::Click(pm, L"BtnPublishMg"));
  // A button no real page owns, so the recorder (added last) is the one that takes it.
  auto* probe = new DuiLib::CButtonUI;
  probe->SetName(L"BtnProbe");
  static_cast<DuiLib::CContainerUI*>(frame->Find(L"发任务界面0")->GetInterface(L"Container"))->Add(probe);
  ASSERT_TRUE(DuiLib::CUIAutomation::Click(probe));
  const std::vector<std::wstring> expected = {L"shown 1", L"visit 1", L"shown 0", L"click BtnProbe"};
  EXPECT_EQ(recorder->events, expected);
}

// Three rows each hold two HTML links. Clicking row 2, link 1 must reach the recorder with the
// list name, row and link index.
TEST_F(RouterTest, ListLinksCarryTheListRowAndLink) {
  frame->SelectPage(kPageTaskSets);
  auto* list = static_cast<DuiLib::CListUI*>(frame->Find(L"tasksetlist")->GetInterface(L"List"));
  ASSERT_NE(list, nullptr);
  list->SetItemShowHtml(true);
  for (int i = 0; i < 3; ++i) {
    auto* row = new DuiLib::CListTextElementUI();
    list->Add(row);
    row->SetText(0, L"<a href=\"a\">a</a>");
    row->SetText(1, L"<a href=\"b\">b</a>");
  }
  ASSERT_TRUE(DuiLib::CUIAutomation::ClickLink(frame->PaintManager(), L"tasksetlist", 2, 1));
  ASSERT_FALSE(recorder->events.empty());
  EXPECT_EQ(recorder->events.back(), L"link tasksetlist 2 1");
}

}  // namespace
}  // namespace yy::client
