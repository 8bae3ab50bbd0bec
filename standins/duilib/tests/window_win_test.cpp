// Window base and skeleton: modal runs, message boxes through the hook, hit-testing, rounded
// corners, frameless styles.
#include <gtest/gtest.h>

#include "standins/duilib/testsupport/test_window_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

// Layout shared by every test: a 400x300 window whose top 30 pixels are caption, with 4-pixel
// resize borders on each side and 10x10 rounded corners. The caption bar holds a 200-wide label, a
// stretching filler, then a 30-wide button and a 30-wide option, so the option sits at the far
// right.
const char kSkinned[] = R"(<Window size="400,300" caption="0,0,0,30" sizebox="4,4,4,4" roundcorner="10,10">
  <VerticalLayout bkcolor="#FFFFFFFF">
    <HorizontalLayout name="captionbar" height="30">
      <Label name="LblTitle" text="标题" width="200"/>
      <Control/>
      <Button name="BtnMin" width="30"/>
      <Option name="OpPin" width="30"/>
    </HorizontalLayout>
    <Button name="BtnOk" text="确定" height="40"/>
    <Control/>
  </VerticalLayout>
</Window>)";

// Open asks for WS_CAPTION, so these checks show that the skinned setup strips only the caption
// bits and keeps the clipping and system-menu styles.
TEST(Window, SkinnedStyleBits) {
  TestWindow w(kSkinned);
  ASSERT_TRUE(w.Open()) << w.buildError;
  LONG_PTR style = GetWindowLongPtrW(w.GetHWND(), GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_NE(style & WS_CLIPCHILDREN, 0);
  EXPECT_NE(style & WS_CLIPSIBLINGS, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);  // only the caption bits go
  RECT wr, cr;
  GetWindowRect(w.GetHWND(), &wr);
  GetClientRect(w.GetHWND(), &cr);
  // The client rect always starts at 0, so its right edge equal to the window width means no
  // border is added on either side.
  EXPECT_EQ(wr.right - wr.left, cr.right);  // no system frame
  DestroyWindow(w.GetHWND());
}

// Points within 4 pixels of an edge give the resize codes, and corners give the diagonal ones; for
// example, (398,1) is past 396 on the right and inside the top 4 rows, so it gives HTTOPRIGHT.
// Rows 0 to 29 are caption except over the button, which stays HTCLIENT, while the option in the
// same band still drags.
TEST(Window, HitTestingFollowsSizeBoxAndCaption) {
  TestWindow w(kSkinned);
  ASSERT_TRUE(w.Open()) << w.buildError;
  HWND hwnd = w.GetHWND();
  w.pm.UpdateLayout();
  RECT rcOpt = w.Find(L"OpPin")->GetPos();
  RECT rcMin = w.Find(L"BtnMin")->GetPos();
  const struct {
    int x, y;
    LRESULT code;
  } cases[] = {
      {1, 1, HTTOPLEFT},       {398, 1, HTTOPRIGHT},   {1, 298, HTBOTTOMLEFT}, {398, 298, HTBOTTOMRIGHT},
      {200, 1, HTTOP},         {200, 298, HTBOTTOM},   {1, 150, HTLEFT},       {398, 150, HTRIGHT},
      {50, 15, HTCAPTION},     {250, 15, HTCAPTION},   {(rcMin.left + rcMin.right) / 2, 15, HTCLIENT},
      {(rcOpt.left + rcOpt.right) / 2, 15, HTCAPTION}, {200, 50, HTCLIENT},   {200, 200, HTCLIENT},
  };
  // WM_NCHITTEST carries screen coordinates, so each client point is converted before sending.
  for (const auto& c : cases) {
    POINT pt = {c.x, c.y};
    ClientToScreen(hwnd, &pt);
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), c.code) << c.x << "," << c.y;
  }
  // Zoomed: no resize borders, the caption band still drags.
  ShowWindow(hwnd, SW_MAXIMIZE);
  // Pumping lets the maximize finish before the hit test reads the new state.
  Pump(30);
  POINT corner = {1, 1};
  ClientToScreen(hwnd, &corner);
  // The same client point (1,1) gave HTTOPLEFT before zooming.
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCAPTION);
  DestroyWindow(hwnd);
}

TEST(Window, RoundCornersFollowEverySize) {
  TestWindow w(kSkinned);
  ASSERT_TRUE(w.Open()) << w.buildError;
  HWND hwnd = w.GetHWND();
  // The size is changed after Open, so the region must be rebuilt on resize and not only at
  // creation.
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(hwnd, rgn), ERROR);
  RECT box;
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box.right, 300);
  EXPECT_EQ(box.bottom, 200);
  // (0,0) is cut away by the rounded corner, while the centre and (10,0) on the top edge stay
  // inside.
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  EXPECT_TRUE(PtInRegion(rgn, 150, 100));
  EXPECT_TRUE(PtInRegion(rgn, 10, 0));
  // Minimised: the region is kept as it was.
  ShowWindow(hwnd, SW_MINIMIZE);
  Pump(20);
  ASSERT_NE(GetWindowRgn(hwnd, rgn), ERROR);
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box.right, 300);
  DeleteObject(rgn);
  DestroyWindow(hwnd);
}

// The dialog opens hidden under the owner. A 30 ms timer on its root fires inside ShowModal's
// loop, records whether the owner is disabled, kills itself so it fires once, and clicks BtnOk,
// whose click closes with IDYES.
TEST(Window, ModalRunEndsWithCloseCodeAndFreesTheOwner) {
  TestWindow owner(kSkinned);
  ASSERT_TRUE(owner.Open()) << owner.buildError;
  TestWindow dialog(kSkinned);
  ASSERT_TRUE(dialog.Open(owner.GetHWND(), false)) << dialog.buildError;
  bool ownerDisabledDuringRun = false;
  dialog.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType == L"timer") {
      ownerDisabledDuringRun = !IsWindowEnabled(owner.GetHWND());
      dialog.pm.KillTimer(msg.pSender, 1);
      CUIAutomation::Click(dialog.pm, L"BtnOk");
    } else if (msg.sType == L"click" && msg.pSender->GetName() == L"BtnOk") {
      dialog.Close(IDYES);
    }
  };
  // ShowModal blocks until Close, so the timer has to be armed before it.
  dialog.pm.SetTimer(dialog.pm.GetRoot(), 1, 30);
  dialog.CenterWindow();
  // Returning from ShowModal is expected to re-enable the owner and destroy the dialog's window,
  // as the checks below confirm.
  UINT result = dialog.ShowModal();
  EXPECT_EQ(result, static_cast<UINT>(IDYES));
  EXPECT_TRUE(ownerDisabledDuringRun);
  EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
  EXPECT_FALSE(IsWindow(dialog.GetHWND()));
  DestroyWindow(owner.GetHWND());
}

TEST(Window, MessageBoxesGoThroughTheHook) {
  TestWindow w(kSkinned);
  ASSERT_TRUE(w.Open()) << w.buildError;
  // The script answers IDNO and then IDYES; the third box runs past it and gets IDOK.
  MessageBoxRecorder boxes({IDNO, IDYES});
  EXPECT_EQ(UIMessageBox(w.GetHWND(), L"\u786e\u5b9a\u8981\u9000\u51fa\u5e73\u53f0\uff1f", L"\u63d0\u793a",
                         MB_YESNO | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(UIMessageBox(nullptr, L"\u5bc6\u7801\u957f\u5ea6\u9519\u8bef", nullptr, MB_OK), IDYES);
  EXPECT_EQ(UIMessageBox(nullptr, L"x", L"", MB_OK), IDOK);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[0].owner, w.GetHWND());
  EXPECT_EQ(boxes.calls[0].text, L"\u786e\u5b9a\u8981\u9000\u51fa\u5e73\u53f0\uff1f");
  EXPECT_EQ(boxes.calls[0].caption, L"\u63d0\u793a");
  EXPECT_EQ(boxes.calls[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  // A null caption is recorded as absent, while an empty string counts as a given caption and
  // stays empty.
  EXPECT_FALSE(boxes.calls[1].hasCaption);
  EXPECT_TRUE(boxes.calls[2].hasCaption);
  EXPECT_EQ(boxes.calls[2].caption, L"");
  DestroyWindow(w.GetHWND());
}

TEST(Window, FindControlByPointAndResizeClient) {
  TestWindow w(kSkinned);
  ASSERT_TRUE(w.Open()) << w.buildError;
  w.pm.UpdateLayout();
  RECT rc = w.Find(L"BtnOk")->GetPos();
  EXPECT_EQ(w.pm.FindControl(POINT{rc.left + 5, rc.top + 5}), w.Find(L"BtnOk"));
  // (5,15) lies in the caption bar's first 200 pixels, which the label covers.
  EXPECT_STREQ(w.pm.FindControl(POINT{5, 15})->GetClass(), L"LabelUI");
  // After layout, BtnOk stretches to the new client width of 500.
  w.ResizeClient(500, 350);
  RECT client;
  GetClientRect(w.GetHWND(), &client);
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 350);
  w.pm.UpdateLayout();
  EXPECT_EQ(w.Find(L"BtnOk")->GetPos().right, 500);
  // lParam 0 is the screen origin, which is outside the window, so only a nonzero answer is
  // checked.
  EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, 0) != 0, true);
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest
