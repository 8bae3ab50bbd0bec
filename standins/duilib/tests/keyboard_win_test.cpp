// Forms filled from the keyboard: Tab and Shift+Tab visit every enabled, visible input of the
// shown page in layout order, the focused control is marked, Space acts, arrows change a combo.
#include <gtest/gtest.h>

#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

// The form's disabled button, its label and the controls of the second tab page are what Tab must
// skip.
const char kForm[] = R"(<Window size="460,360">
  <VerticalLayout name="form" inset="10,10,10,10" childpadding="6" bkcolor="#FFFFFFFF">
    <HorizontalLayout height="30" childpadding="8">
      <Edit name="EdName" text="张三"/>
      <Combo name="ComboKind" width="120">
        <ListLabelElement text="淘宝"/>
        <ListLabelElement text="天猫"/>
        <ListLabelElement text="京东"/>
      </Combo>
    </HorizontalLayout>
    <HorizontalLayout height="26">
      <Option name="OpCheck" text="需要签收" width="110"/>
      <Option name="OpR1" group="order" text="电脑单" width="90" selected="true"/>
      <Option name="OpR2" group="order" text="手机单" width="90"/>
    </HorizontalLayout>
    <Button name="BtnOff" text="不可用" height="30" enabled="false"/>
    <Label name="LblNote" text="说明文字不是输入" height="20"/>
    <TabLayout name="tabs" height="40">
      <VerticalLayout><Edit name="EdPage0" height="30"/></VerticalLayout>
      <VerticalLayout><Edit name="EdPage1" height="30"/><Button name="BtnPage1" text="隐藏页" height="30"/></VerticalLayout>
    </TabLayout>
    <HorizontalLayout height="32"><Control/><Button name="BtnOk" text="确定" width="90"/></HorizontalLayout>
  </VerticalLayout>
</Window>)";

// Each test starts with the form open, an extra edit inserted first, and the window focused with
// no control focused.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Open()) << w.buildError;
    // An edit added at run time at the very top comes first, whatever the order of creation.
    auto* top = new CEditUI;
    top->SetName(L"EdTop");
    top->SetFixedHeight(30);
    // AddAt index 0 puts the edit before the first row, so it comes first in layout order although
    // it was created last.
    w.Get<CContainerUI>(L"form", L"Container")->AddAt(top, 0);
    w.pm.UpdateLayout();
    SetForegroundWindow(w.GetHWND());
    SetFocus(w.GetHWND());
  }
  void TearDown() override {
    if (IsWindow(w.GetHWND())) DestroyWindow(w.GetHWND());
  }
  // Sends the key to the focused control and returns the name of the control focused afterwards,
  // or (none).
  std::wstring Press(UINT vk, bool shift = false) {
    CUIAutomation::PressFocusedKey(w.pm, vk, shift);
    CControlUI* focus = w.pm.GetFocus();
    return focus ? focus->GetName() : L"(none)";
  }
  TestWindow w{kForm};
};

TEST_F(Keyboard, TabVisitsEveryInputOfTheShownPageInLayoutOrder) {
  // Nine Tab presses from no focus reach each enabled, visible input once, skipping BtnOff, the
  // label and the hidden page, then wrap back to EdTop.
  const std::vector<std::wstring> forward = {L"EdTop",   L"EdName", L"ComboKind", L"OpCheck", L"OpR1",
                                             L"OpR2",    L"EdPage0", L"BtnOk",    L"EdTop"};
  std::vector<std::wstring> got;
  for (size_t i = 0; i < forward.size(); ++i) got.push_back(Press(VK_TAB));
  EXPECT_EQ(got, forward);
  EXPECT_EQ(GetFocus(), w.Find(L"EdTop")->GetNativeWindow());  // edits get the real keyboard focus

  // Shift+Tab from EdTop wraps round to BtnOk and walks back up to ComboKind.
  const std::vector<std::wstring> backward = {L"BtnOk", L"EdPage0", L"OpR2", L"OpR1", L"OpCheck", L"ComboKind"};
  got.clear();
  for (size_t i = 0; i < backward.size(); ++i) got.push_back(Press(VK_TAB, true));
  EXPECT_EQ(got, backward);

  // The other page: its inputs take the place of the first page's.
  w.Get<CTabLayoutUI>(L"tabs", L"TabLayout")->SelectItem(1);
  // Focus starts at EdName, so the first Tab lands on the combo, and the shown page now
  // contributes EdPage1 and BtnPage1.
  w.Find(L"EdName")->SetFocus();
  got.clear();
  for (int i = 0; i < 7; ++i) got.push_back(Press(VK_TAB));
  EXPECT_EQ(got, (std::vector<std::wstring>{L"ComboKind", L"OpCheck", L"OpR1", L"OpR2", L"EdPage1", L"BtnPage1",
                                            L"BtnOk"}));
}

TEST_F(Keyboard, SpaceActsAndArrowsChangeTheFocusedCombo) {
  // Presses Tab until the combo has focus.
  while (Press(VK_TAB) != L"ComboKind") {
  }
  // From no selection, Down picks index 0; two more reach index 2, and Up returns to index 1, one
  // itemselect per key, four in all.
  Press(VK_DOWN);
  EXPECT_EQ(w.Get<CComboUI>(L"ComboKind", L"Combo")->GetCurSel(), 0);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(w.Get<CComboUI>(L"ComboKind", L"Combo")->GetText(), L"京东");
  Press(VK_UP);
  EXPECT_EQ(w.Get<CComboUI>(L"ComboKind", L"Combo")->GetText(), L"天猫");
  EXPECT_EQ(w.Of(L"itemselect").size(), 4u);

  EXPECT_EQ(Press(VK_TAB), L"OpCheck");
  // Space toggles a focused check box on and then off.
  Press(VK_SPACE);
  EXPECT_TRUE(CUIAutomation::IsSelected(w.pm, L"OpCheck"));
  Press(VK_SPACE);
  EXPECT_FALSE(CUIAutomation::IsSelected(w.pm, L"OpCheck"));
  EXPECT_EQ(Press(VK_TAB), L"OpR1");
  EXPECT_EQ(Press(VK_TAB), L"OpR2");
  // Space on a radio selects it and clears the other member of its group.
  Press(VK_SPACE);
  EXPECT_TRUE(CUIAutomation::IsSelected(w.pm, L"OpR2"));
  EXPECT_FALSE(CUIAutomation::IsSelected(w.pm, L"OpR1"));

  EXPECT_EQ(Press(VK_TAB), L"EdPage0");
  EXPECT_EQ(Press(VK_TAB), L"BtnOk");
  // After keyboard navigation the focused button shows the focus mark; the window is repainted
  // before the screenshot so the mark appears in it.
  EXPECT_TRUE(w.pm.IsFocusMarkShown(w.Find(L"BtnOk")));
  InvalidateRect(w.GetHWND(), nullptr, FALSE);
  UpdateWindow(w.GetHWND());
  yy::testkit::SaveScreenshot(w.GetHWND(), L"duilib_keyboard_focus");
  // Events are cleared so the one click counted is the one sent by Space.
  w.events.clear();
  Press(VK_SPACE);
  ASSERT_EQ(w.Of(L"click").size(), 1u);
  EXPECT_EQ(w.Of(L"click")[0].sender, L"BtnOk");

  // A mouse click hides the mark again.
  RECT rc = w.Find(L"LblNote")->GetPos();
  // A click 5 pixels inside the label's top-left corner.
  ClickAt(w.GetHWND(), POINT{rc.left + 5, rc.top + 5});
  EXPECT_FALSE(w.pm.IsFocusMarkShown(w.pm.GetFocus()));
}

}  // namespace
}  // namespace duitest
