// The chat window end to end: the main window with the program's real connections against the
// native simulator (a ctest fixture). Only the screen capture is scripted.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "client/app/program_sim_win_test_util.h"
#include "client/ui/chat/chat_pages_win.h"
#include "client/ui/testing/test_pictures_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using testing::PumpUntil;
using testing::SimControl;

// The task id used throughout; the worker id below belongs to the simulator's demo task.
constexpr int32_t kTask = 100001;
constexpr char kWorker[] = "330100199001010011";  // the demo task's worker chat id

// The frames of `className` the simulator received, each as its JSON text.
std::vector<std::string> FramesOf(const std::string& className) {
  return testing::SimFramesOf(SimControl("dump"), className);
}

// Builds a simulator command that pushes a ChatMsgSnd from the worker to the merchant's chat id
// for kTask. text and time go into the JSON as they are, so callers pass values without quotes or
// backslashes.
std::string WorkerPush(int kind, const std::string& text, const std::string& time) {
  return std::string("push ChatMsgSnd {\"fromId\":\"") + kWorker + "\",\"toId\":\"S10001\",\"kind\":" +
         std::to_string(kind) + ",\"text\":\"" + text + "\",\"time\":\"" + time + "\",\"taskId\":" + std::to_string(kTask) + "}";
}

class ChatSimTest : public testing::ProgramSimTest {
 protected:
  void SetUp() override {
    ProgramSimTest::SetUp();
    if (HasFatalFailure()) return;
    // The chat controller is looked up from the main window before the wait, so each test can
    // reach the task's window.
    chats = frame->Controller<CChatPages>();
    // A non-empty phone means the login session has arrived. "clear" then empties the simulator's
    // frame log, so later FramesOf calls see only the test's own traffic.
    ASSERT_TRUE(PumpUntil([&] { return !frame->account().phone.empty(); })) << "no session";
    SimControl("clear");
  }
  // Asks for the task's detail as the task list's link does; the chat window once it shows.
  CChatWnd* OpenChat() {
    // Each call sends a fresh detail query. For a task that already has a window, the same
    // CChatWnd is shown again, which later tests assert with ASSERT_EQ(OpenChat(), w).
    auto query = std::make_unique<protocol::QueryTaskDetailSnd>();
    query->userId = services->UserId();
    query->taskId = kTask;
    services->Enqueue(std::move(query));
    // Waits until the window both exists and is visible, and returns null if that never happens,
    // so tests can assert on it.
    if (!PumpUntil([&] { return chats->Window(kTask) && IsWindowVisible(chats->Window(kTask)->GetHWND()); })) return nullptr;
    return chats->Window(kTask);
  }
  std::wstring Record(CChatWnd* w) { return CUIAutomation::GetText(w->PaintManager(), L"ReAll"); }
  bool RecordHas(CChatWnd* w, const std::wstring& text) {
    return PumpUntil([&] { return Record(w).find(text) != std::wstring::npos; }, 8000);
  }
  bool BoxSays(const std::wstring& text) {
    // Only the newest message box is compared, so an earlier box with the same text cannot satisfy
    // a later check.
    return PumpUntil([&] { return !boxes.boxes.empty() && boxes.LastText() == text; }, 8000);
  }

  CChatPages* chats = nullptr;
};

TEST_F(ChatSimTest, TextBuzzAndPictureBothWaysInOrder) {
  CChatWnd* w = OpenChat();
  ASSERT_NE(w, nullptr);
  // The stored record the simulator sends with the detail contains this status text, which proves
  // the history has loaded before anything is sent.
  ASSERT_TRUE(RecordHas(w, L"已付款"));  // the stored record

  auto& pm = w->PaintManager();
  CUIAutomation::TypeText(pm, L"ReSnd", L"今天发货");
  CUIAutomation::PressKey(pm, L"ReSnd", VK_RETURN);
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnLaba"));
  const std::string picture = testing::TestPicture(80, 60, 26, 158, 143);
  // The scripted capture supplies the picture bytes that the BtnPic click sends.
  services->capture = picture;
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnPic"));
  SimControl(WorkerPush(0, "收到，谢谢", "2026-12-14 10:00:00"));
  SimControl(WorkerPush(3, "", "2026-12-14 10:00:01"));
  SimControl(WorkerPush(1, "", "2026-12-14 10:00:02"));
  // The worker's picture is the last push, so once its line shows, every earlier message has been
  // handled too.
  ASSERT_TRUE(RecordHas(w, L"收到一张对方发来的图片 2026-12-14 10:00:02")) << WideToUtf8(Record(w)).value_or("");

  const std::wstring record = Record(w);
  size_t last = 0;
  for (const wchar_t* line : {L"已付款", L"今天发货", L"您电了对方一下", L"您发送了一张图片给对方", L"收到，谢谢",
                              L"对方电了您一下", L"收到一张对方发来的图片"}) {
    // Each search starts at the previous match, so finding all seven proves they appear in this
    // order.
    const size_t at = record.find(line, last);
    ASSERT_NE(at, std::wstring::npos) << WideToUtf8(line).value_or("") << " in order";
    last = at;
  }
  EXPECT_EQ(CUIAutomation::GetText(pm, L"BtnSndPicSet"), L"发图1张");
  EXPECT_EQ(CUIAutomation::GetText(pm, L"BtnRcvPicSet"), L"收图1张");

  // The server saw text, buzz, the picture with its bytes on the picture connection and the same
  // picture message without bytes on the main connection. The two connections are separate
  // streams, so which of those two the server records first is not the client's to decide.
  ASSERT_TRUE(PumpUntil([&] { return FramesOf("ChatMsgSnd").size() >= 4; }, 8000));
  const std::vector<std::string> sent = FramesOf("ChatMsgSnd");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_NE(sent[0].find("\"kind\":0"), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("今天发货"), std::string::npos) << sent[0];
  EXPECT_NE(sent[1].find("\"kind\":3"), std::string::npos) << sent[1];
  int pictureAt = -1, mainAt = -1;
  // Frames 2 and 3 are the two copies of the picture, in either order. The loop sorts out which
  // one has the bytes (picture connection) and which has none (main connection).
  for (int i = 2; i < 4; ++i) {
    const bool onPicture = sent[i].find("\"picture\":true") != std::string::npos;
    EXPECT_NE(sent[i].find("\"kind\":2"), std::string::npos) << sent[i];
    (onPicture ? pictureAt : mainAt) = i;
    if (onPicture) {
      EXPECT_NE(sent[i].find("(" + std::to_string(picture.size()) + " bytes)"), std::string::npos) << sent[i];
    } else {
      EXPECT_EQ(sent[i].find("bytes)"), std::string::npos) << sent[i];
    }
  }
  EXPECT_NE(pictureAt, -1);
  EXPECT_NE(mainAt, -1);
  // Both slices start at the time key and have the same length, so equal slices mean the two
  // copies carry the same timestamp.
  const size_t t1 = sent[2].find("\"time\":\""), t2 = sent[3].find("\"time\":\"");
  ASSERT_NE(t1, std::string::npos);
  EXPECT_EQ(sent[2].substr(t1, 29), sent[3].substr(t2, 29));  // one moment for both

  // Opened again from the server's record: the merchant's picture shows once.
  DestroyWindow(w->GetHWND());
  w = OpenChat();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(RecordHas(w, L"您发送了一张图片给对方"));
  const std::wstring again = Record(w);
  EXPECT_EQ(again.find(L"您发送了一张图片给对方"), again.rfind(L"您发送了一张图片给对方"));
  // Messages are pumped before checking that no other window covers the chat window, so the saved
  // screenshot shows it.
  testkit::PumpMessages(60);
  EXPECT_TRUE(testkit::IsUncovered(w->GetHWND())) << "the screenshot would show another window";
  EXPECT_FALSE(testkit::SaveScreenshot(w->GetHWND(), L"chat-sim").empty());
}

TEST_F(ChatSimTest, HiddenWindowUnreadOnceAndStatusPushes) {
  CChatWnd* w = OpenChat();
  ASSERT_NE(w, nullptr);
  // The task list is shown before the chat window is hidden, so the later status push has a list
  // to refresh.
  ASSERT_TRUE(CUIAutomation::Click(frame->PaintManager(), L"BtnT"));  // the task list shows
  ASSERT_TRUE(CUIAutomation::Click(w->PaintManager(), L"BtnClose"));
  EXPECT_FALSE(IsWindowVisible(w->GetHWND()));
  // The baseline excludes unread tasks that come with the session, and the task must not be among
  // them yet.
  const auto before = frame->unreadTasks();  // the session's own unread tasks
  ASSERT_EQ(std::count(before.begin(), before.end(), kTask), 0);
  for (int i = 0; i < 10; ++i) SimControl(WorkerPush(0, "消息" + std::to_string(i), "2026-12-14 11:00:00"));
  ASSERT_TRUE(RecordHas(w, L"消息9"));
  const auto after = frame->unreadTasks();
  // Ten messages to the hidden window add the task to the unread list only once.
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), kTask), 1);

  // The frame log is cleared so that the task-list query below can only come from the status push.
  SimControl("clear");
  SimControl("push UpdateTaskStatusSnd {\"taskId\":100001,\"status\":3}");
  ASSERT_TRUE(PumpUntil([&] {
    return CUIAutomation::GetText(w->PaintManager(), L"LblTaskStatus") == L"任务状态：已好评";
  }));
  EXPECT_TRUE(PumpUntil([&] { return !FramesOf("QueryTaskSnd").empty(); }, 8000)) << "the task list asks again";
}

TEST_F(ChatSimTest, RemarkUrgeCancelAndMonitorSendAndShowTheirAnswers) {
  CChatWnd* w = OpenChat();
  ASSERT_NE(w, nullptr);
  auto& pm = w->PaintManager();

  CUIAutomation::TypeText(pm, L"EdSalerComment", L"重点客户");
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnAddComment"));
  ASSERT_TRUE(BoxSays(L"修改成功"));
  EXPECT_NE(FramesOf("AddTaskCommentSnd").back().find("重点客户"), std::string::npos);
  // This scripted answer applies to the next remark. That remark must report failure, and the
  // detail keeps the first remark. Remark answers carry no task id and are matched to requests in
  // the order sent.
  SimControl("reply AddTaskCommentRcv {\"result\":1}");
  CUIAutomation::TypeText(pm, L"EdSalerComment", L"改不了");
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnAddComment"));
  ASSERT_TRUE(BoxSays(L"修改失败"));
  EXPECT_EQ(GbkToWideLossy(w->detail().remark), L"重点客户");

  // The scripted box answer confirms the urge prompt.
  boxes.answer = IDYES;
  ASSERT_TRUE(CUIAutomation::IsEnabled(pm, L"BtnShouhuo"));  // paid, not urged
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnShouhuo"));
  ASSERT_TRUE(BoxSays(L"催收成功"));
  EXPECT_NE(FramesOf("AskShouhuoSnd").back().find("100001"), std::string::npos);

  // The task runs again (a new detail) and the worker is offline: it can be cancelled.
  SimControl("reply QueryTaskDetailRcv {\"status\":1,\"setId\":501,\"myChatId\":\"S10001\",\"peerChatId\":\"330100199001010011\","
          "\"workerAccount\":\"小鹬001\",\"shopName\":\"鹬鹬旗舰店\"}");
  ASSERT_EQ(OpenChat(), w);
  ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::GetText(pm, L"LblTaskStatus") == L"任务状态：进行中"; }));
  SimControl("reply QueryUserOnlineRcv {\"result\":0}");
  // Sending the timer message forces the online check at once instead of waiting for its period.
  // The scripted result 0 makes the worker offline, which together with status 1 enables
  // cancelling.
  SendMessageW(w->GetHWND(), WM_TIMER, CChatWnd::kTimerOnline, 0);
  ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::GetText(pm, L"LblOnlieStatus") == L"对方状态：离线"; }));
  ASSERT_TRUE(CUIAutomation::IsEnabled(pm, L"BtnCancelTask"));
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnCancelTask"));
  ASSERT_TRUE(PumpUntil([&] { return !FramesOf("UpdateTaskStatusSnd").empty(); }, 8000));
  const std::string cancel = FramesOf("UpdateTaskStatusSnd").back();
  EXPECT_NE(cancel.find("\"status\":4"), std::string::npos) << cancel;
  EXPECT_NE(cancel.find("商家"), std::string::npos) << cancel;
  // The label changes as soon as the cancel is sent, with no wait for a reply.
  EXPECT_EQ(CUIAutomation::GetText(pm, L"LblTaskStatus"), L"任务状态：已取消");

  // Monitor: online, running; the server refuses.
  SimControl("reply QueryTaskDetailRcv {\"status\":1,\"setId\":501,\"myChatId\":\"S10001\",\"peerChatId\":\"330100199001010011\","
          "\"workerAccount\":\"小鹬001\",\"shopName\":\"鹬鹬旗舰店\"}");
  ASSERT_EQ(OpenChat(), w);
  // No online reply is scripted this time, and the test expects the simulator to report the worker
  // online.
  SendMessageW(w->GetHWND(), WM_TIMER, CChatWnd::kTimerOnline, 0);
  ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::GetText(pm, L"LblOnlieStatus") == L"对方状态：在线"; }));
  ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::IsEnabled(pm, L"BtnMonitor"); }));
  // Scripted before the click so it answers the monitor request. A result of -1 must produce the
  // refusal box.
  SimControl("reply AskMonitorRcv {\"result\":-1}");
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnMonitor"));
  ASSERT_TRUE(BoxSays(L"对方不在线或者任务结束，截屏失败"));
  EXPECT_NE(FramesOf("AskMonitorSnd").back().find(kWorker), std::string::npos);
}

}  // namespace
}  // namespace yy::client
