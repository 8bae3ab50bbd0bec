// The update window: the waiting label, the countdown and the manual choices.
#include <gtest/gtest.h>

#include "client/ui/testing/fake_services_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "client/ui/update/update_wnd_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using testing::FakeServices;

void Tick(CUpdateWnd& wnd) {
  DuiLib::TNotifyUI msg;
  msg.sType = L"timer";
  msg.wParam = 1;
  msg.pSender = wnd.PaintManager().GetRoot();
  wnd.Notify(msg);
}

class UpdateWndTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseClientSkin(); }
  void TearDown() override { testing::TakeQuitMessage(); }
};

TEST_F(UpdateWndTest, CountsDownWithCyclingDotsThenOffersTheManualUpdate) {
  FakeServices fake;
  CUpdateWnd wnd(fake);
  ASSERT_TRUE(wnd.CreateUpdate());
  auto& pm = wnd.PaintManager();
  EXPECT_TRUE(IsWindowVisible(wnd.GetHWND()));
  EXPECT_EQ(CUIAutomation::GetText(pm, L"LabelUIMsg"), L"系统正在升级.");
  EXPECT_FALSE(CUIAutomation::IsVisible(pm, L"ButtonUIOk"));
  EXPECT_FALSE(CUIAutomation::IsVisible(pm, L"BtnClose"));

  CUIAutomation::Pump(1300);  // the real timer: first tick
  EXPECT_EQ(wnd.countdown(), 59);
  EXPECT_EQ(CUIAutomation::GetText(pm, L"LabelUIMsg"), L"系统正在升级..");
  testkit::PumpMessages(100);
  testkit::SaveScreenshot(wnd.GetHWND(), L"update");  // to look at, not a check

  const wchar_t* expected[] = {L"系统正在升级...", L"系统正在升级....", L"系统正在升级.....",
                               L"系统正在升级......", L"系统正在升级.", L"系统正在升级.."};
  for (int i = 0; i < 6; ++i) {
    Tick(wnd);
    EXPECT_EQ(CUIAutomation::GetText(pm, L"LabelUIMsg"), expected[i]) << i;
  }
  while (wnd.countdown() > 1) Tick(wnd);
  EXPECT_FALSE(CUIAutomation::IsVisible(pm, L"ButtonUIOk"));
  Tick(wnd);
  EXPECT_EQ(wnd.countdown(), 0);
  EXPECT_EQ(CUIAutomation::GetText(pm, L"LabelUIMsg"), L"玩命下载中……");
  EXPECT_TRUE(CUIAutomation::IsVisible(pm, L"ButtonUIOk"));
  EXPECT_TRUE(CUIAutomation::IsVisible(pm, L"BtnClose"));
  Tick(wnd);  // a late tick changes nothing
  EXPECT_EQ(CUIAutomation::GetText(pm, L"LabelUIMsg"), L"玩命下载中……");
  testkit::PumpMessages(100);
  testkit::SaveScreenshot(wnd.GetHWND(), L"update-manual");  // to look at, not a check

  ASSERT_TRUE(CUIAutomation::Click(pm, L"ButtonUIOk"));
  ASSERT_EQ(fake.opened.size(), 1u);
  EXPECT_EQ(fake.opened[0].rfind(L"https://", 0), 0u) << "the download page, over https";
  EXPECT_TRUE(testing::TakeQuitMessage());
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnClose"));
  EXPECT_TRUE(testing::TakeQuitMessage());
}

// Alt+F4, the system menu or the taskbar end the program like BtnClose: the main window is
// hidden meanwhile, so an update window closed any other way left an invisible process.
TEST_F(UpdateWndTest, ClosingTheWindowEndsTheProgram) {
  FakeServices fake;
  CUpdateWnd wnd(fake);
  ASSERT_TRUE(wnd.CreateUpdate());
  EXPECT_FALSE(testing::TakeQuitMessage());
  SendMessageW(wnd.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(testing::TakeQuitMessage());
  EXPECT_FALSE(IsWindow(wnd.GetHWND()));
}

}  // namespace
}  // namespace yy::client
