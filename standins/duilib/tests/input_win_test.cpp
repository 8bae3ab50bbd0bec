// A real mouse click, synthesised with SendInput at a control's screen position, reaches Notify.
#include <gtest/gtest.h>

#include "standins/duilib/testsupport/test_window_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

TEST(RealInput, SynthesizedClickReachesNotify) {
  TestWindow w(R"(<Window size="300,200"><VerticalLayout inset="40,40,40,40" bkcolor="#FFFFFFFF">
      <Button name="BtnLogin" text="登陆" height="40"/><Control/></VerticalLayout></Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  // Topmost at a fixed screen position, so nothing covers the button when the real input arrives.
  SetWindowPos(w.GetHWND(), HWND_TOPMOST, 200, 200, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(w.GetHWND());
  Pump(100);
  POINT pt;
  ASSERT_TRUE(CUIAutomation::ScreenCenter(w.Find(L"BtnLogin"), &pt));
  const int sx = GetSystemMetrics(SM_CXSCREEN) - 1, sy = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT in[3] = {};
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  // Absolute mouse coordinates run from 0 to 65535 across the primary screen; e.g. on a 1920-wide
  // screen sx is 1919, and x 960 maps to 960 * 65535 / 1919 = 32784.
  in[0].mi.dx = pt.x * 65535 / sx;
  in[0].mi.dy = pt.y * 65535 / sy;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // All three events must be injected; the click is then delivered asynchronously.
  ASSERT_EQ(SendInput(3, in, sizeof(INPUT)), 3u);
  // Polls for the click notification up to 40 times, 25 ms each.
  for (int i = 0; i < 40 && w.Of(L"click").empty(); ++i) Pump(25);
  auto clicks = w.Of(L"click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sender, L"BtnLogin");
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest
