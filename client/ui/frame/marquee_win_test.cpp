// The announcement marquee repaints only the strip its text moves in.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "client/ui/testing/frame_test_util_win.h"
#include "client/ui/frame/marquee_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;

TEST(Marquee, AStepRepaintsOnlyWhereTheTextWasAndGoes) {
  testing::FakeServices fake;
  testing::TestFrame test(fake);
  CFrameWindowWnd* frame = test.frame;
  HWND hwnd = test.hwnd;
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  DuiLib::CControlUI* control = frame->PaintManager().FindControl(L"LabelUI57");
  ASSERT_NE(control, nullptr);
  auto* marquee = static_cast<CMarqueeUI*>(control->GetInterface(L"Marquee"));
  ASSERT_NE(marquee, nullptr);
  marquee->SetText(L"维护通知");  // short: a strip much narrower than the label
  CUIAutomation::Pump(100);
  const RECT label = marquee->GetPos();
  const int labelWidth = label.right - label.left;
  ASSERT_GT(labelWidth, 200);

  for (int step = 0; step < 400; ++step) {
    ValidateRect(hwnd, nullptr);
    const int before = marquee->offset();
    const LONG wasAt = marquee->GetTextPadding().left;
    marquee->Step();
    RECT update = {};
    const bool pending = GetUpdateRect(hwnd, &update, FALSE) != FALSE;
    const int shownAt = label.left + before;  // where the text is drawn now
    if (shownAt >= label.right + 4 || shownAt + 100 <= label.left) {
      continue;  // wholly outside the label: nothing to repaint
    }
    ASSERT_TRUE(pending) << step;
    EXPECT_GE(update.left, label.left) << step;
    EXPECT_LE(update.right, label.right) << step;
    EXPECT_GE(update.top, label.top);
    EXPECT_LE(update.bottom, label.bottom);
    if (wasAt - marquee->GetTextPadding().left == CMarqueeUI::kStep) {  // not the restart
      EXPECT_LE(update.right - update.left, 90) << step;  // the text (about 50 px) and its margins
      EXPECT_LE(update.left, std::max<LONG>(shownAt, label.left)) << step;
    }
  }
}

}  // namespace
}  // namespace yy::client
