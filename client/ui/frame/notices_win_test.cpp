// The copy tip, the system message popups and the advertisement reply, driven in-process.
#include <gtest/gtest.h>

#include "base/text.h"
#include "client/ui/testing/frame_test_util_win.h"
#include "client/ui/frame/system_messages_win.h"
#include "client/ui/frame/tip_wnd_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::BoxRecorder;
using testing::FakeServices;

// Passed through EnumWindows' LPARAM: the class to match in, the matching windows out, in the
// order enumeration visits them.
struct ClassSearch {
  const wchar_t* windowClass;
  std::vector<HWND> found;
};

// Keeps a window only if it is visible, has this exact class name and belongs to this process.
// Names of 64 characters or more come back truncated and so never match. Returning TRUE keeps the
// enumeration going over all top-level windows.
BOOL CALLBACK CollectVisibleOfClass(HWND hwnd, LPARAM context) {
  auto* s = reinterpret_cast<ClassSearch*>(context);
  wchar_t name[64] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  GetClassNameW(hwnd, name, 64);
  if (process == GetCurrentProcessId() && wcscmp(name, s->windowClass) == 0 && IsWindowVisible(hwnd))
    s->found.push_back(hwnd);
  return TRUE;
}

// The visible top-level windows of this process of `windowClass`, topmost first.
std::vector<HWND> WindowsOfClass(const wchar_t* windowClass) {
  ClassSearch search{windowClass, {}};
  EnumWindows(&CollectVisibleOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Counts each descendant. EnumChildWindows already recurses, so this callback needs no recursion
// of its own.
BOOL CALLBACK CountOne(HWND, LPARAM count) {
  ++*reinterpret_cast<size_t*>(count);
  return TRUE;
}

// EnumThreadWindows visits only the thread's top-level windows, so each one adds itself plus all
// its descendants.
BOOL CALLBACK CountWithChildren(HWND hwnd, LPARAM count) {
  ++*reinterpret_cast<size_t*>(count);
  EnumChildWindows(hwnd, &CountOne, count);
  return TRUE;
}

// Every window of this thread, child windows included (USER objects Wine counts for sure).
size_t ThreadWindows() {
  size_t count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountWithChildren, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The skinned window object behind a window handle.
CSkinnedWnd* WindowObject(HWND hwnd) {
  // The window object is read from GWLP_USERDATA, and the downcast relies on `hwnd` being a
  // CSkinnedWnd's window.
  return static_cast<CSkinnedWnd*>(reinterpret_cast<DuiLib::CWindowWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
}

// Pumps until `done` or `ms` milliseconds passed.
template <class Done>
bool PumpUntil(Done done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps around.
    if (GetTickCount() - start > ms) return false;
    CUIAutomation::Pump(20);
  }
  return true;
}

class TipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseClientSkin();
  }
  void TearDown() override {
    // Waits up to 3 s for the tips of the test to close so the next test starts with none. A
    // timeout is ignored here.
    PumpUntil([] { return WindowsOfClass(L"UITip").empty(); }, 3000);
  }
  FakeServices fake;
};

TEST_F(TipTest, ShowsOnlyAfterASuccessfulCopy) {
  // With a failing clipboard, CopyWithTip returns false and no tip may appear, even after a pump.
  fake.clipboardWorks = false;
  EXPECT_FALSE(CopyWithTip(fake, L"T123"));
  CUIAutomation::Pump(50);
  EXPECT_TRUE(WindowsOfClass(L"UITip").empty());

  fake.clipboardWorks = true;
  EXPECT_TRUE(CopyWithTip(fake, L"T123"));
  EXPECT_EQ(fake.clipboard, std::vector<std::wstring>{L"T123"});
  const auto tips = WindowsOfClass(L"UITip");
  ASSERT_EQ(tips.size(), 1u);
  wchar_t title[32] = {};
  GetWindowTextW(tips[0], title, 32);
  EXPECT_STREQ(title, L"显示图片");
  EXPECT_TRUE(GetWindowLongW(tips[0], GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(tips[0], GW_OWNER), nullptr);
  POINT cursor;
  GetCursorPos(&cursor);
  RECT rc;
  GetWindowRect(tips[0], &rc);
  // The tip sits 20 px to the right of the cursor, top-aligned with it, and is 40×20 px.
  EXPECT_EQ(rc.left, cursor.x + 20);
  EXPECT_EQ(rc.top, cursor.y);
  EXPECT_EQ(rc.right - rc.left, 40);
  EXPECT_EQ(rc.bottom - rc.top, 20);
  EXPECT_NE(GetForegroundWindow(), tips[0]);  // the focus stays where the merchant works
  // Pumps once so the tip has painted before the screenshot.
  CUIAutomation::Pump(50);
  yy::testkit::SaveScreenshot(tips[0], L"copy_tip");
}

// Each tip runs its own timer. The first shows at t≈0 and the second at t≈500 ms. The first must
// be gone by t≈1500 and the second by t≈2500, each about 1 s after its own creation.
TEST_F(TipTest, EachTipClosesOneSecondAfterItsOwnCreation) {
  CTipWnd* first = CTipWnd::Show();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CUIAutomation::GetText(first->PaintManager(), L"LblTip"), L"已复制");
  const HWND firstWindow = first->GetHWND();
  CUIAutomation::Pump(500);
  ASSERT_NE(CTipWnd::Show(), nullptr);
  EXPECT_EQ(WindowsOfClass(L"UITip").size(), 2u);
  // The first goes about 1 s after it came, the second half a second later.
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(firstWindow); }, 1000));
  EXPECT_EQ(WindowsOfClass(L"UITip").size(), 1u);
  ASSERT_TRUE(PumpUntil([] { return WindowsOfClass(L"UITip").empty(); }, 1000));
}

// Builds a system message push. The text is converted to GBK as the wire carries it, and `result`
// defaults to 0.
std::unique_ptr<SysMsgRcv> SysMsg(const std::wstring& text, uint8_t result = 0) {
  auto message = std::make_unique<SysMsgRcv>();
  message->result = result;
  message->text = WideToGbkLossy(text);
  return message;
}

class SystemMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // `hwnd` and `messages` depend on member order: `test` is built from `fake`, and `hwnd` is
    // read from `test` after it.
    ASSERT_NE(hwnd, nullptr);
    messages = test.frame->Controller<CSystemMessages>();
    ASSERT_NE(messages, nullptr);
  }
  template <class T>
  void Deliver(HWND, unsigned n, std::unique_ptr<T> message) {
    test.Deliver(n, std::move(message));
  }
  FakeServices fake;
  BoxRecorder boxes;
  testing::TestFrame test{fake};
  HWND hwnd = test.hwnd;
  CSystemMessages* messages = nullptr;
};

TEST_F(SystemMessageTest, ThreeMessagesStackAtTheCornerTheLastOnTop) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const std::wstring texts[] = {L"系统维护通知：今晚23:00-23:30暂停发布任务", L"<a href=\"x\">x</a> {0}",
                                L"第三条"};
  Deliver(hwnd, kNotifySysMsg, SysMsg(texts[0]));
  Deliver(hwnd, kNotifySysMsg, SysMsg(texts[1], 0xFF));  // shown whatever its result
  Deliver(hwnd, kNotifySysMsg, SysMsg(texts[2]));
  CUIAutomation::Pump(50);
  const auto popups = WindowsOfClass(L"UISysMsg");
  ASSERT_EQ(popups.size(), 3u);
  for (HWND popup : popups) {
    RECT rc;
    GetWindowRect(popup, &rc);
    // All popups share one rectangle: 300×200 px at the bottom-right corner of the work area.
    EXPECT_EQ(rc.left, work.right - 300);
    EXPECT_EQ(rc.top, work.bottom - 200);
    EXPECT_EQ(rc.right - rc.left, 300);
    EXPECT_EQ(rc.bottom - rc.top, 200);
    EXPECT_TRUE(GetWindowLongW(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), nullptr);
    // The buffer is pre-filled with 'x', so an empty result proves GetWindowTextW really wrote an
    // empty title.
    wchar_t title[8] = {L'x'};
    GetWindowTextW(popup, title, 8);
    EXPECT_STREQ(title, L"");
  }
  // Topmost first: the last message is on top and shows its text as it came.
  CSkinnedWnd* top = WindowObject(popups[0]);
  ASSERT_NE(top, nullptr);
  yy::testkit::SaveScreenshot(popups[0], L"sysmsg");
  DuiLib::CPaintManagerUI& pm = top->PaintManager();
  EXPECT_EQ(CUIAutomation::GetText(pm, L"ReMsg"), texts[2]);
  auto* edit = static_cast<DuiLib::CEditUI*>(pm.FindControl(L"ReMsg")->GetInterface(L"Edit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsReadOnly());
  CSkinnedWnd* middle = WindowObject(popups[1]);
  EXPECT_EQ(CUIAutomation::GetText(middle->PaintManager(), L"ReMsg"), texts[1]);

  // Its button closes one; the others stay.
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnClose"));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(popups[0]); }, 2000));
  EXPECT_EQ(WindowsOfClass(L"UISysMsg").size(), 2u);
  // The controller's count of open popups drops along with the window, and closing raises no
  // message box.
  EXPECT_EQ(messages->popups().open(), 2u);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SystemMessageTest, AFloodStaysBoundedAndGivesBackItsHandles) {
  CUIAutomation::Pump(50);
  const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  const size_t windowsBefore = ThreadWindows();
  // 1000 messages with a pump only at i = 0, 100, …, 900, so popups pile up between pumps.
  for (int i = 0; i < 1000; ++i) {
    Deliver(hwnd, kNotifySysMsg, SysMsg(L"消息 " + std::to_wstring(i)));
    if (i % 100 == 0) CUIAutomation::Pump(1);
  }
  CUIAutomation::Pump(50);
  const auto popups = WindowsOfClass(L"UISysMsg");
  EXPECT_LE(popups.size(), 10u);
  // The allowance of 30 is 10 popups times 3 windows each.
  EXPECT_LE(ThreadWindows(), windowsBefore + 10 * 3);  // each popup with at most two native children
  EXPECT_EQ(messages->popups().open(), popups.size());
  // The newest are the ones kept, the newest on top.
  CSkinnedWnd* top = WindowObject(popups.at(0));
  EXPECT_EQ(CUIAutomation::GetText(top->PaintManager(), L"ReMsg"), L"消息 999");

  DestroyWindow(hwnd);  // the main window's end closes them all
  // Takes the quit message that destroying the main window leaves behind before pumping again.
  testing::TakeQuitMessage();
  CUIAutomation::Pump(50);
  EXPECT_TRUE(WindowsOfClass(L"UISysMsg").empty());
  EXPECT_LE(ThreadWindows(), windowsBefore);  // the main window went too
  // A slack of 8 GDI and 8 USER objects allows for what the system caches itself.
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 8);
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore + 8);
}

TEST_F(SystemMessageTest, AdvertisementRepliesShowOnlyASystemError) {
  // Six results are delivered, but only three of them raise a box; the test checks the count and
  // the texts, not which results.
  for (uint8_t result : {0, 1, 0x7F, 0x80, 0xFE, 0xFF}) {
    auto reply = std::make_unique<GetAdInfoRcv>();
    reply->result = result;
    Deliver(hwnd, kNotifyAdInfo, std::move(reply));
  }
  ASSERT_EQ(boxes.boxes.size(), 3u);
  for (const auto& box : boxes.boxes) {
    EXPECT_EQ(box.text, L"系统错误");
    EXPECT_EQ(box.caption, L"提示");
  }
}

}  // namespace
}  // namespace yy::client
