// Each control kind driven in a real window: notifications, state, text, images, timers.
#include <objidl.h>
#include <gdiplus.h>

#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

// Layout shared by the Controls fixture: a row of buttons and a link label, a row of options, four
// edits that differ in one attribute each, a read-only rich edit, a three-item combo and a
// two-page tab layout whose pages each hold an edit.
const char kControls[] = R"(<Window size="480,420">
  <VerticalLayout name="root" inset="10,10,10,10" childpadding="4">
    <HorizontalLayout height="30" childpadding="6">
      <Button name="BtnA" text="确定" width="80"/>
      <Button name="BtnOff" text="禁用" width="80" enabled="false"/>
      <Button name="BtnHidden" text="隐藏" width="80" visible="false"/>
      <Label name="LblLinks" showhtml="true" width="220"/>
    </HorizontalLayout>
    <HorizontalLayout height="24">
      <Option name="OpCheck" text="需要签收" width="100"/>
      <Option name="OpR1" group="order" text="电脑单" width="80" selected="true"/>
      <Option name="OpR2" group="order" text="手机单" width="80"/>
    </HorizontalLayout>
    <Edit name="EdPlain" height="28"/>
    <Edit name="EdPwd" height="28" password="true"/>
    <Edit name="EdRead" height="28" readonly="true" text="只读"/>
    <Edit name="EdNum" height="28" numberonly="true"/>
    <RichEdit name="ReAll" height="60" vscrollbar="true" readonly="true"/>
    <Combo name="ComboStoreType" height="28">
      <ListLabelElement text="淘宝"/>
      <ListLabelElement text="天猫"/>
      <ListLabelElement text="京东"/>
    </Combo>
    <TabLayout name="TabRight">
      <VerticalLayout name="page0"><Edit name="EdPage0" height="26"/></VerticalLayout>
      <VerticalLayout name="page1"><Edit name="EdPage1" height="26"/></VerticalLayout>
    </TabLayout>
  </VerticalLayout>
</Window>)";

// Each test gets a freshly opened window built from kControls; if the build fails, SetUp stops the
// test with the build error as its message.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(w.Open()) << w.buildError; }
  void TearDown() override {
    // Guarded with IsWindow so TearDown does not act on a handle that is already gone.
    if (IsWindow(w.GetHWND())) DestroyWindow(w.GetHWND());
  }
  POINT Center(const wchar_t* name) {
    // Layout is updated first so GetPos reflects the current arrangement; the centre is the
    // integer midpoint, e.g. a rect from 10 to 90 gives 50.
    w.pm.UpdateLayout();
    RECT rc = w.Find(name)->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  TestWindow w{kControls};
};

// Records each notification it receives as type, colon and sender name, so a test can check that a
// second notifier gets the same messages as the window's own.
class CountingNotifier : public INotifyUI {
 public:
  std::vector<std::wstring> types;
  void Notify(TNotifyUI& msg) override { types.push_back(msg.sType + L":" + msg.pSender->GetName()); }
};

TEST_F(Controls, ButtonsClickOnlyWhenEnabledAndVisible) {
  CountingNotifier second;
  EXPECT_TRUE(w.pm.AddNotifier(&second));
  // Adding the same notifier a second time returns false.
  EXPECT_FALSE(w.pm.AddNotifier(&second));
  EXPECT_TRUE(CUIAutomation::Click(w.pm, L"BtnA"));
  EXPECT_EQ(second.types, std::vector<std::wstring>{L"click:BtnA"});  // every notifier gets it
  // Removed before it goes out of scope; later clicks are not recorded in it.
  EXPECT_TRUE(w.pm.RemoveNotifier(&second));
  // Automation refuses disabled, hidden and unknown controls and returns false without sending a
  // click.
  EXPECT_FALSE(CUIAutomation::Click(w.pm, L"BtnOff"));
  EXPECT_FALSE(CUIAutomation::Click(w.pm, L"BtnHidden"));
  EXPECT_FALSE(CUIAutomation::Click(w.pm, L"Missing"));
  // A mouse click through window messages takes the same path.
  ClickAt(w.GetHWND(), Center(L"BtnA"));
  ClickAt(w.GetHWND(), Center(L"BtnOff"));
  // The first click comes from the automation click at the top and the second from the mouse on
  // BtnA; the mouse click on the disabled BtnOff adds none, so both senders are BtnA.
  auto clicks = w.Of(L"click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].sender, L"BtnA");
  EXPECT_EQ(clicks[1].sender, L"BtnA");
  // Press inside, release outside: no click.
  POINT in = Center(L"BtnA");
  // Sent, not posted, so each message is handled before the next line runs; the release is 200
  // pixels lower, outside the button, and the click count stays at 2.
  SendMessageW(w.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(in.x, in.y));
  SendMessageW(w.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(in.x, in.y + 200));
  EXPECT_EQ(w.Of(L"click").size(), 2u);

  // State changed on the control itself is seen by the automation queries, which look the same
  // control up by name.
  auto* button = w.Get<CButtonUI>(L"BtnA", L"Button");
  button->SetEnabled(false);
  EXPECT_FALSE(CUIAutomation::IsEnabled(w.pm, L"BtnA"));
  button->SetVisible(false);
  EXPECT_FALSE(CUIAutomation::IsVisible(w.pm, L"BtnA"));
  // Only the stored image name is checked here; painting an image is covered by
  // ImagesFromTheSkinFolderArePainted.
  button->SetNormalImage(L"btn.jpg");
  EXPECT_EQ(button->GetNormalImage(), L"btn.jpg");
}

TEST_F(Controls, CheckBoxTogglesAndRadioGroupIsExclusive) {
  auto* check = w.Get<COptionUI>(L"OpCheck", L"Option");
  auto* r1 = w.Get<COptionUI>(L"OpR1", L"Option");
  auto* r2 = w.Get<COptionUI>(L"OpR2", L"Option");
  // The click handler already sees the new state.
  bool seenAtClick = false;
  w.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender == check) seenAtClick = check->IsSelected();
  };
  ClickAt(w.GetHWND(), Center(L"OpCheck"));
  EXPECT_TRUE(check->IsSelected());
  EXPECT_TRUE(seenAtClick);
  // A mouse click on a check box yields selectchanged followed by click as the last two recorded
  // events.
  ASSERT_GE(w.events.size(), 2u);
  EXPECT_EQ(w.events[w.events.size() - 2].type, L"selectchanged");
  EXPECT_EQ(w.events.back().type, L"click");
  // A second click, through automation, clears the check again.
  CUIAutomation::Click(w.pm, L"OpCheck");
  EXPECT_FALSE(check->IsSelected());

  // OpR1 starts selected from its XML attribute; OpR1 and OpR2 share the group order, so selecting
  // one clears the other.
  EXPECT_TRUE(r1->IsSelected());
  CUIAutomation::Click(w.pm, L"OpR2");
  EXPECT_TRUE(r2->IsSelected());
  EXPECT_FALSE(r1->IsSelected());
  CUIAutomation::Click(w.pm, L"OpR2");  // clicking the selected radio keeps it
  EXPECT_TRUE(r2->IsSelected());
  // A programmatic selection keeps the group exclusive as well.
  r1->Selected(true);
  EXPECT_FALSE(r2->IsSelected());
  EXPECT_TRUE(CUIAutomation::IsSelected(w.pm, L"OpR1"));
  // Silent change: no notification.
  size_t before = w.Of(L"selectchanged").size();
  // With false as second argument the state changes without selectchanged, so the count taken just
  // before is unchanged.
  check->Selected(true, false);
  EXPECT_EQ(w.Of(L"selectchanged").size(), before);
}

TEST_F(Controls, LabelLinksNotifyWithTheirIndex) {
  auto* label = w.Get<CLabelUI>(L"LblLinks", L"Label");
  // Two anchors; the second one's href and text contain two spaces, which GetLinkContent keeps.
  label->SetText(L"<a href=\"\u5b98\u7f51\">\u5b98\u7f51</a> | <a href=\"\u6ce8  \u518c\">\u6ce8  \u518c</a>");
  EXPECT_EQ(label->GetLinkCount(), 2);
  EXPECT_EQ(label->GetLinkContent(1), L"href=\"\u6ce8  \u518c\"");
  // Link index 1 is the second of the two links; index 2 is past the end and is refused.
  EXPECT_TRUE(CUIAutomation::ClickLink(w.pm, L"LblLinks", 0, 1));
  EXPECT_FALSE(CUIAutomation::ClickLink(w.pm, L"LblLinks", 0, 2));
  // A real click on the second link: find where the hand cursor appears.
  w.pm.UpdateLayout();
  RECT rc = label->GetPos();
  POINT hit = {-1, -1};
  // Scans leftwards from the right edge along the middle row, so the first point with a hand
  // cursor lies in the rightmost link, the second one; the loop stops once hit is set.
  for (int x = rc.right - 1; x > rc.left && hit.x < 0; --x) {
    POINT pt = {x, (rc.top + rc.bottom) / 2};
    if (label->WantsHandCursor(pt)) hit = pt;
  }
  // hit keeps x at -1 if no link area was found anywhere across the label.
  ASSERT_GE(hit.x, 0);
  ClickAt(w.GetHWND(), hit);
  // One link notification comes from the automation click above and one from the mouse; both carry
  // link index 1 in wParam.
  auto links = w.Of(L"link");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].wParam, 1u);
  EXPECT_EQ(links[1].wParam, 1u);
  EXPECT_EQ(links[1].sender, L"LblLinks");
}

TEST_F(Controls, EditsTypePasswordReadOnlyAndNumbers) {
  // Typed text, CJK characters included, is read back unchanged.
  EXPECT_TRUE(CUIAutomation::TypeText(w.pm, L"EdPlain", L"\u624b\u673a 138"));
  EXPECT_EQ(CUIAutomation::GetText(w.pm, L"EdPlain"), L"\u624b\u673a 138");
  // With false the existing text is kept and the new text appended, so the result is the earlier
  // value followed by +1.
  EXPECT_TRUE(CUIAutomation::TypeText(w.pm, L"EdPlain", L"+1", false));
  EXPECT_EQ(CUIAutomation::GetText(w.pm, L"EdPlain"), L"\u624b\u673a 138+1");
  EXPECT_FALSE(w.Of(L"textchanged").empty());

  CUIAutomation::TypeText(w.pm, L"EdPwd", L"secret1");
  // The control keeps the real text while its native window carries ES_PASSWORD, so only the
  // display is masked.
  auto* pwd = w.Get<CEditUI>(L"EdPwd", L"Edit");
  EXPECT_EQ(pwd->GetText(), L"secret1");
  EXPECT_NE(GetWindowLongPtrW(pwd->GetNativeWindow(), GWL_STYLE) & ES_PASSWORD, 0);

  // Typing into the read-only edit leaves its XML text in place.
  CUIAutomation::TypeText(w.pm, L"EdRead", L"x", false);
  EXPECT_EQ(CUIAutomation::GetText(w.pm, L"EdRead"), L"\u53ea\u8bfb");

  // The number-only edit drops the letter: 12a3 becomes 123.
  CUIAutomation::TypeText(w.pm, L"EdNum", L"12a3");
  EXPECT_EQ(CUIAutomation::GetText(w.pm, L"EdNum"), L"123");

  auto* edit = w.Get<CEditUI>(L"EdPlain", L"Edit");
  edit->SetText(L"\u5f20\u4e09");
  EXPECT_EQ(edit->GetText(), L"\u5f20\u4e09");
  // Disabling the control disables its native window too, and automation then refuses to type into
  // it.
  edit->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(edit->GetNativeWindow()));
  EXPECT_FALSE(CUIAutomation::TypeText(w.pm, L"EdPlain", L"x"));
}

// Counts Enter key-downs and marks them handled; every other message passes through with bHandled
// untouched.
class EnterFilter : public IMessageFilterUI {
 public:
  int presses = 0;
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) {
      ++presses;
      bHandled = true;
    }
    return 0;
  }
};

TEST_F(Controls, PreMessageFilterSeesEnterInAnyEdit) {
  EnterFilter filter;
  w.pm.AddPreMessageFilter(&filter);
  CUIAutomation::PressKey(w.pm, L"EdPlain", VK_RETURN);
  CUIAutomation::PressKey(w.pm, L"EdPwd", VK_RETURN);
  CUIAutomation::PressKey(w.pm, L"EdPwd", 'A');
  // The two Enter presses are counted and the A key is not.
  EXPECT_EQ(filter.presses, 2);
  // Posted through the real message loop as well.
  auto* edit = w.Get<CEditUI>(L"EdPlain", L"Edit");
  // A posted message reaches the edit only through the message loop; Pump runs that loop long
  // enough for the filter to see it.
  PostMessageW(edit->GetNativeWindow(), WM_KEYDOWN, VK_RETURN, 1);
  Pump(30);
  EXPECT_EQ(filter.presses, 3);
  // The filter is a local, so it is removed before the test returns while the manager still holds
  // a pointer to it.
  w.pm.RemovePreMessageFilter(&filter);
}

TEST_F(Controls, TabMovesFocusBetweenEditsAndHoverShowsTooltips) {
  auto native = [&](const wchar_t* name) { return w.Get<CEditUI>(name, L"Edit")->GetNativeWindow(); };
  // Typing gives the edit's native window the real Win32 focus.
  CUIAutomation::TypeText(w.pm, L"EdPlain", L"x");
  EXPECT_EQ(GetFocus(), native(L"EdPlain"));
  // Tab moves both the native focus and the manager's focus to the next edit in layout order.
  CUIAutomation::PressKey(w.pm, L"EdPlain", VK_TAB);
  EXPECT_EQ(GetFocus(), native(L"EdPwd"));
  EXPECT_EQ(w.pm.GetFocus(), w.Find(L"EdPwd"));
  // Leaving and re-activating the window brings the focus back to that edit.
  SetFocus(w.GetHWND());
  SendMessageW(w.GetHWND(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), native(L"EdPwd"));

  auto* button = w.Find(L"BtnA");
  button->SetToolTip(L"发布任务");
  POINT pt = Center(L"BtnA");
  // A move and then a hover over the button show its tooltip; leaving the window hides it again.
  SendMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  SendMessageW(w.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(pt.x, pt.y));
  // FindWindowW returns the first top-level window of the common-controls tooltip class.
  HWND tip = FindWindowW(TOOLTIPS_CLASSW, nullptr);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tip));
  SendMessageW(w.GetHWND(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(Controls, RichEditTakesPlainTextAndScrolls) {
  auto* re = w.Get<CRichEditUI>(L"ReAll", L"RichEdit");
  ASSERT_NE(re, nullptr);
  w.pm.UpdateLayout();
  // An RTF string is set as text and read back unchanged, so SetText does not interpret RTF.
  const std::wstring rtf = L"{\\rtf1\\ansi {\\b bold}}";
  re->SetText(rtf);
  EXPECT_EQ(re->GetText(), rtf);
  std::wstring record;
  // Forty three-line records overflow the 60-pixel-high control, so a scroll range appears.
  for (int i = 0; i < 40; ++i) {
    std::wstring line = L"\r\n    \u5c0f\u53f7" + std::to_wstring(i) + L"  2016-04-10 12:00:00\r\n  \u4f60\u597d";
    record += line;
    re->AppendText(line);
  }
  EXPECT_EQ(re->GetText(), rtf + record);
  re->AppendText(rtf);  // appended text is plain text too
  record += rtf;
  // The whole text is the first RTF string, every record in order, then the appended RTF, all
  // verbatim.
  EXPECT_EQ(re->GetText(), rtf + record);
  // Pumping lets the control process its updates before the scroll range is read.
  Pump(20);
  EXPECT_GT(re->GetScrollRange(), 0);
  re->EndDown();
  Pump(20);
  EXPECT_GT(re->GetScrollPos(), 0);
  // After EndDown the position is within 20 of the maximum.
  EXPECT_LE(re->GetScrollRange() - re->GetScrollPos(), 20);
  re->SetScrollPos(0);
  EXPECT_EQ(re->GetScrollPos(), 0);
}

// The native rich edit keeps the colours it was last given: a change of state must repaint them.
TEST_F(Controls, RichEditTakesTheColoursOfItsState) {
  auto* re = w.Get<CRichEditUI>(L"ReAll", L"RichEdit");
  ASSERT_NE(re, nullptr);
  w.pm.UpdateLayout();
  ASSERT_NE(re->GetNativeWindow(), nullptr);
  // Reads the text colour the native control currently holds, asking only for CFM_COLOR.
  auto textColour = [&] {
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    SendMessageW(re->GetNativeWindow(), EM_GETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    return cf.crTextColor;
  };
  const COLORREF enabled = textColour();
  re->SetEnabled(false);
  const COLORREF disabled = textColour();
  // Disabling must change the native colour, and enabling must restore exactly the first one.
  EXPECT_NE(disabled, enabled);
  re->SetEnabled(true);
  EXPECT_EQ(textColour(), enabled);
}

TEST_F(Controls, ComboSelectsAndReportsItemselect) {
  auto* combo = w.Get<CComboUI>(L"ComboStoreType", L"Combo");
  EXPECT_EQ(combo->GetCount(), 3);
  // No item is selected until one is chosen, so GetCurSel starts at -1.
  EXPECT_EQ(combo->GetCurSel(), -1);
  // Index 2 is the third item; its text becomes the combo's text, and a single itemselect carries
  // 2 in wParam.
  EXPECT_TRUE(CUIAutomation::SelectItem(w.pm, L"ComboStoreType", 2));
  EXPECT_EQ(combo->GetText(), L"\u4eac\u4e1c");
  auto sel = w.Of(L"itemselect");
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].wParam, 2u);
  EXPECT_EQ(sel[0].sender, L"ComboStoreType");
  // Index 3 is past the three items and is refused.
  EXPECT_FALSE(CUIAutomation::SelectItem(w.pm, L"ComboStoreType", 3));
  combo->SelectItem(2);  // unchanged: no second notification
  EXPECT_EQ(w.Of(L"itemselect").size(), 1u);
  // Setting the text directly leaves the current selection at 2.
  combo->SetText(L"\u6c5f\u82cf");
  EXPECT_EQ(combo->GetText(), L"\u6c5f\u82cf");
  EXPECT_EQ(combo->GetCurSel(), 2);

  // The drop-down: a click on its second item chooses it.
  ClickAt(w.GetHWND(), Center(L"ComboStoreType"));
  ASSERT_TRUE(combo->IsDropped());
  // The click opened the drop-down as a separate window, found by its class name.
  HWND drop = FindWindowW(L"UIComboDrop", nullptr);
  ASSERT_NE(drop, nullptr);
  Pump(20);
  // Row position in the drop-down's client coordinates: 4 plus one item height, then half a height
  // into the second row; with an item height of 24 this is 4 + 24 + 12 = 40.
  int y = 4 + combo->GetDropItemHeight() + combo->GetDropItemHeight() / 2;
  // The move highlights the row under the pointer, and the button-up then chooses it, closes the
  // list and selects index 1.
  SendMessageW(drop, WM_MOUSEMOVE, 0, MAKELPARAM(20, y));
  SendMessageW(drop, WM_LBUTTONUP, 0, MAKELPARAM(20, y));
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(w.Of(L"itemselect").back().wParam, 1u);

  // Emptying the combo also clears its text.
  combo->RemoveAll();
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(combo->GetText(), L"");
  // An item created at run time gets the combo as its owner through Add and can then be selected
  // at index 0.
  auto* item = new CListLabelElementUI;
  item->SetText(L"\u62db\u5546\u94f6\u884c");
  combo->Add(item);
  EXPECT_TRUE(combo->SelectItem(0));
  EXPECT_EQ(combo->GetText(), L"\u62db\u5546\u94f6\u884c");
  EXPECT_EQ(static_cast<CListElementUI*>(item)->GetOwner(), combo);
}

TEST_F(Controls, TabLayoutShowsOnePageAndHidesItsEdits) {
  auto* tab = w.Get<CTabLayoutUI>(L"TabRight", L"TabLayout");
  // The first page is shown at start, and the edit on the hidden page reports itself invisible.
  EXPECT_EQ(tab->GetCurSel(), 0);
  w.pm.UpdateLayout();
  auto* e0 = w.Get<CEditUI>(L"EdPage0", L"Edit");
  auto* e1 = w.Get<CEditUI>(L"EdPage1", L"Edit");
  EXPECT_TRUE(IsWindowVisible(e0->GetNativeWindow()));
  EXPECT_FALSE(e1->IsVisible());
  EXPECT_TRUE(tab->SelectItem(1));
  EXPECT_EQ(tab->GetCurSel(), 1);
  // Layout must run before the native edit windows follow the page switch.
  w.pm.UpdateLayout();
  EXPECT_TRUE(e1->IsVisible());
  EXPECT_FALSE(e0->IsVisible());
  EXPECT_FALSE(IsWindowVisible(e0->GetNativeWindow()));
  EXPECT_TRUE(IsWindowVisible(e1->GetNativeWindow()));
  // There are only two pages, so index 2 is refused and the selection stays at 1.
  EXPECT_FALSE(tab->SelectItem(2));
  EXPECT_EQ(tab->GetCurSel(), 1);
}

TEST(ScrollingLayout, WheelAndScrollBarMoveTheChildren) {
  // Three children 100 + 30 + 300 = 430 pixels high in a 200-pixel window with no inset.
  TestWindow w(R"(<Window size="300,200"><VerticalLayout name="page" vscrollbar="true" inset="0,0,0,0">
      <Button name="First" height="100"/><Edit name="Middle" height="30"/><Button name="Last" height="300"/>
    </VerticalLayout></Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  auto* page = w.Get<CVerticalLayoutUI>(L"page", L"VerticalLayout");
  w.pm.UpdateLayout();
  EXPECT_EQ(page->GetScrollRange(), 230);  // 430 of content in 200
  ASSERT_NE(page->GetVerticalScrollBar(), nullptr);
  EXPECT_TRUE(page->GetVerticalScrollBar()->IsVisible());
  // The visible scroll bar takes its width off the right of the children: 300 minus the default
  // width.
  EXPECT_EQ(w.Find(L"First")->GetPos().right, 300 - CScrollBarUI::DefaultWidth());
  HWND edit = w.Get<CEditUI>(L"Middle", L"Edit")->GetNativeWindow();
  EXPECT_TRUE(IsWindowVisible(edit));

  // WM_MOUSEWHEEL carries screen coordinates, so the client point is converted first; the high
  // word of wParam is minus one notch, which scrolls down.
  POINT screen = {150, 50};
  ClientToScreen(w.GetHWND(), &screen);
  SendMessageW(w.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  w.pm.UpdateLayout();
  // One notch moves 60 pixels, so First's top goes from 0 to -60.
  EXPECT_EQ(page->GetScrollPos(), 60);
  EXPECT_EQ(w.Find(L"First")->GetPos().top, -60);
  // 1000 is clamped to the range 230, bringing Last's bottom to 430 - 230 = 200; the middle edit,
  // at 100 to 130 in the content, then lies at -130 to -100.
  page->SetScrollPos(1000);
  w.pm.UpdateLayout();
  EXPECT_EQ(page->GetScrollPos(), 230);
  EXPECT_EQ(w.Find(L"Last")->GetPos().bottom, 200);
  EXPECT_FALSE(IsWindowVisible(edit));  // scrolled out: a native edit hides rather than overlap
  DestroyWindow(w.GetHWND());
}

// A field in a row smaller than it stays visible while typing: its height follows the row, or
// (with a height of its own) its native window is clipped to the row instead of hidden.
TEST(EditInARow, FitsTheRowOrIsClippedToIt) {
  // Both rows are 28 high: Free has no height and takes the row's, while Tall asks for 34 and is
  // larger than its row; the 400-pixel filler makes the page scroll.
  TestWindow w(R"(<Window size="300,200"><VerticalLayout name="page" vscrollbar="true" inset="0,0,0,0">
      <HorizontalLayout name="row1" height="28"><Edit name="Free" width="120" text="旅程"/></HorizontalLayout>
      <HorizontalLayout name="row2" height="28"><Edit name="Tall" width="120" height="34" text="小店"/></HorizontalLayout>
      <Button name="Filler" height="400"/>
    </VerticalLayout></Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  w.pm.UpdateLayout();
  auto* free = w.Get<CEditUI>(L"Free", L"Edit");
  auto* tall = w.Get<CEditUI>(L"Tall", L"Edit");
  EXPECT_EQ(free->GetPos().bottom - free->GetPos().top, 28);
  EXPECT_TRUE(IsWindowVisible(free->GetNativeWindow()));
  RECT box;
  // GetWindowRgnBox returns ERROR when the window has no region set.
  EXPECT_EQ(GetWindowRgnBox(free->GetNativeWindow(), &box), ERROR);  // whole: no region
  ASSERT_NE(tall->GetNativeWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(tall->GetNativeWindow()));

  // Scrolled so that the first row is half out at the top: the field shows its lower part.
  auto* page = w.Get<CVerticalLayoutUI>(L"page", L"VerticalLayout");
  // At scroll 14 the first row spans -14 to 14; the native window keeps its full 28-pixel rect
  // from -14, and its region box starts 14 in, so rc.top + box.top = 0 while box.bottom reaches
  // the full height.
  page->SetScrollPos(14);
  w.pm.UpdateLayout();
  HWND native = free->GetNativeWindow();
  EXPECT_TRUE(IsWindowVisible(native));
  ASSERT_NE(GetWindowRgnBox(native, &box), ERROR);
  RECT rc;
  GetWindowRect(native, &rc);
  MapWindowPoints(nullptr, w.GetHWND(), reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.top + box.top, 0);  // cut at the page's top edge
  EXPECT_EQ(rc.top + box.bottom, rc.bottom);

  // Scrolled back: whole again, the region gone.
  page->SetScrollPos(0);
  w.pm.UpdateLayout();
  EXPECT_EQ(GetWindowRgnBox(native, &box), ERROR);
  // Wholly out: hidden.
  page->SetScrollPos(100);
  w.pm.UpdateLayout();
  EXPECT_FALSE(IsWindowVisible(native));
  DestroyWindow(w.GetHWND());
}

TEST_F(Controls, TimersSendTimerNotificationsUntilKilled) {
  CControlUI* root = w.pm.GetRoot();
  // Two 20 ms timers on the root; 150 ms of pumping leaves room for several ticks of each, and the
  // test asks for at least four in all and two of id 7.
  ASSERT_TRUE(w.pm.SetTimer(root, 7, 20));
  ASSERT_TRUE(w.pm.SetTimer(root, 8, 20));
  Pump(150);
  auto ticks = w.Of(L"timer");
  ASSERT_GE(ticks.size(), 4u);
  int sevens = 0;
  for (const auto& t : ticks) {
    EXPECT_EQ(t.senderControl, root);
    // Counts the ticks whose wParam is timer id 7.
    sevens += t.wParam == 7;
  }
  EXPECT_GE(sevens, 2);
  EXPECT_TRUE(w.pm.KillTimer(root, 7));
  // Without an id every timer of the control stops, so further pumping adds no ticks; killing id 7
  // again then returns false.
  w.pm.KillTimer(root);
  size_t count = w.Of(L"timer").size();
  Pump(100);
  EXPECT_EQ(w.Of(L"timer").size(), count);
  EXPECT_FALSE(w.pm.KillTimer(root, 7));
}

TEST_F(Controls, ImagesFromTheSkinFolderArePainted) {
  // A red PNG written into the resource folder becomes the button's image.
  std::wstring folder = SkinFolder();
  CreateDirectoryW(folder.c_str(), nullptr);
  CPaintManagerUI::SetResourcePath(folder);
  HDC screen = GetDC(nullptr);
  // An 8 by 8 screen-compatible bitmap is filled red in a memory DC; the DC's original bitmap is
  // selected back before the DC is deleted, so the red one is no longer selected into any DC when
  // it is saved.
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 8, 8};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(yy::testkit::SaveBitmapAsPng(bitmap, folder + L"red_test.png"));
  DeleteObject(bitmap);

  auto* button = w.Get<CButtonUI>(L"BtnA", L"Button");
  button->SetNormalImage(L"red_test.png");
  // Empty text leaves nothing drawn over the centre of the image.
  button->SetText(L"");
  w.pm.UpdateLayout();
  RECT rc = button->GetPos();
  HDC wdc = GetDC(w.GetHWND());
  HDC mem = CreateCompatibleDC(wdc);
  RECT client;
  GetClientRect(w.GetHWND(), &client);
  HBITMAP canvas = CreateCompatibleBitmap(wdc, client.right, client.bottom);
  HGDIOBJ prev = SelectObject(mem, canvas);
  // WM_PRINTCLIENT paints the client area into the memory DC, so the button's centre pixel is read
  // without depending on what is on screen.
  SendMessageW(w.GetHWND(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
  COLORREF c = GetPixel(mem, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  SelectObject(mem, prev);
  DeleteObject(canvas);
  DeleteDC(mem);
  ReleaseDC(w.GetHWND(), wdc);
  // Red must be 255 and green 0; blue is not checked.
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_EQ(GetGValue(c), 0);
  // A missing image is no error: nothing is drawn.
  button->SetNormalImage(L"missing.png");
  // Painting with an image that does not exist must not fail.
  SendMessageW(w.GetHWND(), WM_PAINT, 0, 0);
  CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace
}  // namespace duitest
