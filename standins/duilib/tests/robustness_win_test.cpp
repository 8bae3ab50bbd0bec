// The toolkit under stress: handlers that destroy or remove the control that notified them (with
// and without a nested message loop), list edits followed by shift-clicks, GDI objects over many
// windows, modal windows that refuse to close, lost mouse capture, absurd sizes in a layout.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

// A test window that deletes itself when its native window goes, like the client's windows.
class HeapWindow : public TestWindow {
 public:
  using TestWindow::TestWindow;

 protected:
  // The object deletes itself once its native window is gone, so after DestroyWindow the test
  // touches `w` only while IsWindow still holds.
  void OnFinalMessage(HWND) override { delete this; }
};

// Adds "deleted" bookkeeping to a control class.
template <typename Base>
class Tracked : public Base {
 public:
  // `deleted` must outlive the control; the destructor sets it, so a test can tell when the
  // toolkit really deleted the control rather than only detaching it.
  explicit Tracked(bool* deleted) : m_deleted(deleted) {}
  ~Tracked() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

const char kHost[] = R"(<Window size="420,300">
  <VerticalLayout name="host" inset="10,10,10,10"/>
</Window>)";

// The four controls whose handlers misbehave, each reaching its handler through a different
// notification path.
enum class Sender { kOption, kListDoubleClick, kCombo, kButtonKey };
// What the handler does to its sender: destroys the window at once, closes it through a posted
// WM_CLOSE run by a nested loop, detaches the sender, or detaches it and then runs a nested loop.
enum class Action { kDestroyWindow, kCloseInNestedLoop, kRemove, kRemoveThenNestedLoop };

struct SenderCase {
  Sender sender;
  const wchar_t* trigger;   // the notification whose handler acts
  const wchar_t* followUp;  // what the sender would send next if it went on ("" for none)
};

// Acts on the first `trigger` notification from the sender, records everything.
class Actor : public INotifyUI {
 public:
  // Pointers are only compared, never dereferenced, so a deleted sender can still be recognized. A
  // notification from the sender after `*deleted` is set raises `fromSenderAfterDeletion`. `acted`
  // limits the handler to the first trigger.
  void Notify(TNotifyUI& msg) override {
    if (msg.pSender == sender) fromSenderAfterDeletion |= *deleted;
    if (msg.pSender == sender || msg.pSender == nullptr) types.push_back(msg.sType);
    if (acted || msg.pSender != sender || msg.sType != trigger) return;
    acted = true;
    switch (action) {
      case Action::kDestroyWindow:
        DestroyWindow(hwnd);
        break;
      case Action::kCloseInNestedLoop:
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        // The posted WM_CLOSE is handled inside this pump, so the window goes while the handler is
        // still on the stack.
        Pump(40);
        break;
      case Action::kRemove:
        host->Remove(sender);
        break;
      case Action::kRemoveThenNestedLoop:
        host->Remove(sender);
        Pump(40);  // a message box, a dialog, the date picker or the capture would do the same
        // Read after the nested loop: a deletion run by that loop would show here while the
        // handler is still running.
        deletedInsideHandler = *deleted;
        break;
    }
  }
  CControlUI* sender = nullptr;
  CContainerUI* host = nullptr;
  HWND hwnd = nullptr;
  bool* deleted = nullptr;
  std::wstring trigger;
  Action action = Action::kRemove;
  bool acted = false;
  bool fromSenderAfterDeletion = false;
  bool deletedInsideHandler = false;
  std::vector<std::wstring> types;
};

// Each control is a Tracked subclass, so its deletion sets `*deleted`. The list gets three rows so
// row 1 can be double-clicked, and the combo two items to drop down.
CControlUI* MakeSender(Sender kind, bool* deleted) {
  switch (kind) {
    case Sender::kOption: {
      auto* option = new Tracked<COptionUI>(deleted);
      option->SetGroup(L"g");
      option->SetText(L"选项");
      return option;
    }
    case Sender::kListDoubleClick: {
      auto* list = new Tracked<CListUI>(deleted);
      for (int i = 0; i < 3; ++i) {
        auto* row = new CListTextElementUI;
        list->Add(row);
        row->SetText(0, L"行" + std::to_wstring(i));
      }
      return list;
    }
    case Sender::kCombo: {
      auto* combo = new Tracked<CComboUI>(deleted);
      for (const wchar_t* text : {L"淘宝", L"天猫"}) {
        auto* item = new CListLabelElementUI;
        item->SetText(text);
        combo->Add(item);
      }
      return combo;
    }
    case Sender::kButtonKey: {
      auto* button = new Tracked<CButtonUI>(deleted);
      button->SetText(L"确定");
      return button;
    }
  }
  return nullptr;
}

// Drives the sender the way a user does.
void Trigger(Sender kind, HWND hwnd, CControlUI* sender) {
  switch (kind) {
    case Sender::kOption:
      CUIAutomation::Click(sender);
      break;
    case Sender::kListDoubleClick: {
      RECT rc = static_cast<CListUI*>(sender->GetInterface(L"List"))->GetItemRect(1);
      LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
      SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      // The button-up is sent only if the window survived, since the destroy and close actions can
      // end it during the double-click.
      if (IsWindow(hwnd)) SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
      break;
    }
    case Sender::kCombo:
      CUIAutomation::Click(sender);
      break;
    case Sender::kButtonKey:
      sender->SetFocus();
      SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
      break;
  }
}

// Runs all 16 sender and action pairs, each on a fresh heap window that deletes itself. The sender
// must be deleted, but only after the acting handler returns, and it must send nothing after that,
// including the notification that would normally follow the trigger.
TEST(Robustness, HandlerDestroysOrRemovesItsSenderWithAndWithoutNestedLoop) {
  const SenderCase senders[] = {
      {Sender::kOption, L"selectchanged", L"click"},
      {Sender::kListDoubleClick, L"itemselect", L"itemactivate"},
      {Sender::kCombo, L"dropdown", L""},
      {Sender::kButtonKey, L"click", L""},
  };
  const Action actions[] = {Action::kDestroyWindow, Action::kCloseInNestedLoop, Action::kRemove,
                            Action::kRemoveThenNestedLoop};
  for (const SenderCase& sc : senders) {
    for (Action action : actions) {
      SCOPED_TRACE(testing::Message() << "sender " << static_cast<int>(sc.sender) << ", action "
                                      << static_cast<int>(action));
      auto* w = new HeapWindow(kHost);
      ASSERT_TRUE(w->Open()) << w->buildError;
      HWND hwnd = w->GetHWND();
      bool deleted = false;
      auto* host = w->Get<CContainerUI>(L"host", L"Container");
      CControlUI* sender = MakeSender(sc.sender, &deleted);
      // 150 pixels lets the list show row 1 for the double-click; the other controls need only a
      // button's height.
      sender->SetFixedHeight(sc.sender == Sender::kListDoubleClick ? 150 : 30);
      host->Add(sender);
      w->pm.UpdateLayout();
      Actor actor;
      actor.sender = sender;
      actor.host = host;
      actor.hwnd = hwnd;
      actor.deleted = &deleted;
      actor.trigger = sc.trigger;
      actor.action = action;
      w->pm.AddNotifier(&actor);

      Trigger(sc.sender, hwnd, sender);
      // Lets the deferred deletion and any posted messages run before the checks.
      Pump(40);

      EXPECT_TRUE(actor.acted);
      EXPECT_FALSE(actor.fromSenderAfterDeletion);
      EXPECT_FALSE(actor.deletedInsideHandler);  // cleanup waits until the handler has returned
      EXPECT_TRUE(deleted);                      // and then happens
      // An empty followUp means there is no next notification to look for.
      if (*sc.followUp) {
        for (const std::wstring& t : actor.types) EXPECT_NE(t, sc.followUp);
      }
      const bool windowGone = action == Action::kDestroyWindow || action == Action::kCloseInNestedLoop;
      EXPECT_EQ(IsWindow(hwnd) == FALSE, windowGone);
      // A surviving window means a Remove action; the notifier is taken off first so the actor, a
      // loop local, gets nothing during teardown.
      if (IsWindow(hwnd)) {
        w->pm.RemoveNotifier(&actor);
        DestroyWindow(hwnd);  // deletes w
      }
    }
  }
}

// ---- List edits followed by a shift-click ----

const char kMultiList[] = R"(<Window size="420,420">
  <VerticalLayout inset="4,4,4,4">
    <List name="list" itemheight="24" multiselect="true" header="hidden"/>
  </VerticalLayout>
</Window>)";

// Holds a modifier key (as the thread's keyboard state sees it) while alive.
class KeyHeld {
 public:
  // Both the generic and the left-side codes are set so either query reports the key down;
  // SetKeyboardState changes only this thread's state and sends no real key press.
  KeyHeld(BYTE vk, BYTE leftVk) : m_vk(vk), m_leftVk(leftVk) { Set(0x80); }
  ~KeyHeld() { Set(0); }

 private:
  void Set(BYTE state) const {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[m_vk] = keys[m_leftVk] = state;
    SetKeyboardState(keys);
  }
  BYTE m_vk, m_leftVk;
};

// Each case opens a fresh ten-row list, plain-clicks the anchor, edits the rows and then
// shift-clicks; the range must start where the anchor row now is. Traced: with anchor 9, removing
// rows 9 and 8 makes the new last row 7 the anchor, so a shift-click on 2 selects 2 to 7; after
// RemoveAll no anchor is left, so only row 2 is selected.
TEST(Robustness, ShiftClickAfterListEditsSelectsFromTheAnchorRow) {
  struct Case {
    const char* what;
    int anchor;                          // plain click first
    std::function<void(CListUI*)> edit;  // then this
    int shiftClick;                      // then a shift-click here
    std::set<int> selected;
  };
  auto removeAt = [](std::initializer_list<int> rows) {
    return [rows](CListUI* list) {
      for (int r : rows) list->RemoveAt(r);
    };
  };
  const Case cases[] = {
      {"rows below the anchor removed", 5, removeAt({9, 8, 7}), 0, {0, 1, 2, 3, 4, 5}},
      {"the anchor was the last row and went", 9, removeAt({9, 8}), 2, {2, 3, 4, 5, 6, 7}},
      {"a row above the anchor removed", 5, removeAt({0}), 6, {4, 5, 6}},
      {"the anchor row itself removed", 5, removeAt({5}), 7, {5, 6, 7}},
      {"a row inserted above the anchor", 5,
       [](CListUI* list) {
         auto* row = new CListTextElementUI;
         list->AddAt(row, 0);
         row->SetText(0, L"新");
       },
       8, {6, 7, 8}},
      {"every row removed and four added", 3,
       [](CListUI* list) {
         list->RemoveAll();
         for (int i = 0; i < 4; ++i) {
           auto* row = new CListTextElementUI;
           list->Add(row);
           row->SetText(0, std::to_wstring(i));
         }
       },
       2, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWindow w(kMultiList);
    ASSERT_TRUE(w.Open()) << w.buildError;
    auto* list = w.Get<CListUI>(L"list", L"List");
    for (int i = 0; i < 10; ++i) {
      auto* row = new CListTextElementUI;
      list->Add(row);
      row->SetText(0, L"第" + std::to_wstring(i) + L"行");
    }
    w.pm.UpdateLayout();
    auto rowCenter = [&](int i) {
      RECT rc = list->GetItemRect(i);
      return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    };
    ClickAt(w.GetHWND(), rowCenter(c.anchor));
    Pump(400);  // no double click with the next press
    c.edit(list);
    // Lets removed rows be cleaned up; the new layout then gives rowCenter the rectangles as they
    // are after the edit.
    Pump(20);
    w.pm.UpdateLayout();
    {
      // The scope releases shift right after the click, before the selection is read.
      KeyHeld shift(VK_SHIFT, VK_LSHIFT);
      ClickAt(w.GetHWND(), rowCenter(c.shiftClick));
    }
    std::vector<int> got = list->GetSelectedItems();
    EXPECT_EQ(std::set<int>(got.begin(), got.end()), c.selected);
    EXPECT_EQ(list->GetCurSel(), c.shiftClick);
    DestroyWindow(w.GetHWND());
  }
}

// ---- GDI objects over many windows ----

const char kBusy[] = R"(<Window size="500,400">
  <Font id="1" name="微软雅黑" size="15" bold="true"/>
  <VerticalLayout inset="6,6,6,6" childpadding="4" bkimage="picture.jpg">
    <Button name="BtnImg" height="40" normalimage="logo.png" text="按钮" font="1"/>
    <Edit name="EdA" height="28" text="编辑框"/>
    <Edit name="EdB" height="28" password="true"/>
    <RichEdit name="ReC" height="50" text="多行文字"/>
    <Label name="LblLink" showhtml="true" text="&lt;a href=&quot;1&quot;&gt;链接&lt;/a&gt;" height="24"/>
    <List name="list" itemshowhtml="true">
      <ListHeader><ListHeaderItem text="列" width="100"/><ListHeaderItem text="链接"/></ListHeader>
    </List>
  </VerticalLayout>
</Window>)";

// A window with a custom font, images, edits, a rich edit, an HTML label and a 50-row list of
// links, painted once and given edit focus, so many kinds of GDI object are created before
// DestroyWindow releases them.
void OpenAndCloseBusyWindow() {
  TestWindow w(kBusy);
  ASSERT_TRUE(w.Open()) << w.buildError;
  // Any program icon will do: the system library's sample icon.
  HINSTANCE own = CPaintManagerUI::GetInstance();
  // The instance points to user32 only around SetIcon and is restored right after, so later
  // lookups use the program's own module.
  CPaintManagerUI::SetInstance(GetModuleHandleW(L"user32.dll"));
  w.SetIcon(32512);
  CPaintManagerUI::SetInstance(own);
  auto* list = w.Get<CListUI>(L"list", L"List");
  for (int i = 0; i < 50; ++i) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetText(0, std::to_wstring(i));
    row->SetText(1, UIMakeLink(std::to_wstring(i), L"查看"));
  }
  InvalidateRect(w.GetHWND(), nullptr, FALSE);
  UpdateWindow(w.GetHWND());
  w.Find(L"EdA")->SetFocus();
  Pump(5);
  DestroyWindow(w.GetHWND());
}

// Three warm-up windows let one-time caches and system fonts settle before the count; thirty more
// windows may then add at most 3 GDI objects in all, so leaking one per window fails.
TEST(Robustness, GdiObjectsStayFlatOverManyWindows) {
  CPaintManagerUI::SetResourcePath(SkinFolder());
  for (int i = 0; i < 3; ++i) OpenAndCloseBusyWindow();  // caches, fonts of the system
  const int before = CountGdiObjects();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 30; ++i) OpenAndCloseBusyWindow();
  const int after = CountGdiObjects();
  EXPECT_LE(after - before, 3) << before << " -> " << after;
}

// ---- Modal windows ----

class StubbornWindow : public TestWindow {
 public:
  using TestWindow::TestWindow;
  // While true, WM_CLOSE is swallowed and the window stays open.
  bool refuseClose = true;

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CLOSE && refuseClose) return 0;  // "are you sure?" answered No
    return TestWindow::HandleMessage(uMsg, wParam, lParam);
  }
};

const char kDialog[] = R"(<Window size="300,200"><VerticalLayout><Button name="BtnOk" text="确定"/></VerticalLayout></Window>)";

// Timer 1 ticks every 30 ms inside ShowModal's loop. The first tick asks to close with IDOK and is
// refused; the second records the owner's state, stops the timer and closes with IDNO. The owner
// must stay disabled after the refusal and be enabled once the dialog really closes.
TEST(Robustness, ModalWindowRefusingToCloseKeepsItsOwnerDisabled) {
  TestWindow owner(kDialog);
  ASSERT_TRUE(owner.Open()) << owner.buildError;
  StubbornWindow dialog(kDialog);
  ASSERT_TRUE(dialog.Open(owner.GetHWND(), false)) << dialog.buildError;
  int ticks = 0;
  bool ownerEnabledAfterRefusal = true;
  dialog.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType != L"timer") return;
    if (++ticks == 1) {
      dialog.Close(IDOK);  // refused
    } else {
      ownerEnabledAfterRefusal = IsWindowEnabled(owner.GetHWND()) != FALSE;
      dialog.pm.KillTimer(msg.pSender, 1);
      dialog.refuseClose = false;
      dialog.Close(IDNO);
    }
  };
  dialog.pm.SetTimer(dialog.pm.GetRoot(), 1, 30);
  EXPECT_EQ(dialog.ShowModal(), static_cast<UINT>(IDNO));
  EXPECT_FALSE(ownerEnabledAfterRefusal);
  EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
  DestroyWindow(owner.GetHWND());
}

// ---- Mouse capture lost during a press ----

const char kCapture[] = R"(<Window size="400,300">
  <HorizontalLayout>
    <List name="list" itemheight="24" header="hidden"/>
    <Button name="BtnA" text="按钮" width="100"/>
  </HorizontalLayout>
</Window>)";

// Capture is lost in the middle of two presses. After a press 5 pixels below the scroll bar's top,
// a 115-pixel move must not scroll; a pushed button must drop its pushed state and not click on
// the later button-up.
TEST(Robustness, LosingCaptureEndsThumbDragAndButtonPress) {
  TestWindow w(kCapture);
  ASSERT_TRUE(w.Open()) << w.buildError;
  HWND hwnd = w.GetHWND();
  auto* list = w.Get<CListUI>(L"list", L"List");
  for (int i = 0; i < 200; ++i) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetText(0, std::to_wstring(i));
  }
  w.pm.UpdateLayout();
  RECT bar = list->GetVerticalScrollBar()->GetPos();
  ASSERT_GT(bar.bottom, bar.top);
  const int x = (bar.left + bar.right) / 2;
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, bar.top + 5));
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, bar.top + 5));
  ASSERT_EQ(GetCapture(), hwnd);
  ReleaseCapture();  // another window took the mouse; the release happens elsewhere
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, bar.top + 120));
  EXPECT_EQ(list->GetScrollPos(), 0);

  auto* button = w.Get<CButtonUI>(L"BtnA", L"Button");
  RECT rc = button->GetPos();
  LPARAM center = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, center);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, center);
  EXPECT_TRUE(button->IsPushed());
  ReleaseCapture();
  EXPECT_FALSE(button->IsPushed());
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
  EXPECT_FALSE(button->IsPushed());  // hovering is not pressing
  SendMessageW(hwnd, WM_LBUTTONUP, 0, center);
  EXPECT_TRUE(w.Of(L"click").empty());
  DestroyWindow(hwnd);
}

// ---- Sizes from a layout ----

TEST(Robustness, HugeSizesInALayoutNeverWrapAround) {
  // Heights and paddings of 2000000000 add up past INT_MAX, and 3000000000 does not fit a 32-bit
  // int; positions must still run forward and no size may turn negative.
  TestWindow w(R"(<Window size="400,300">
    <VerticalLayout name="v" vscrollbar="true">
      <Control name="a" height="2000000000"/>
      <Control name="b" height="2000000000" padding="0,2000000000,0,0"/>
      <Control name="c" height="20"/>
      <HorizontalLayout name="row" height="30" childpadding="2000000000">
        <Control name="d" width="3000000000"/>
        <Control name="e" width="2000000000"/>
        <Control name="f" width="40"/>
      </HorizontalLayout>
    </VerticalLayout>
  </Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  w.pm.UpdateLayout();
  int lastTop = -1;
  for (const wchar_t* name : {L"a", L"b", L"c", L"row"}) {
    RECT rc = w.Find(name)->GetPos();
    EXPECT_GE(rc.top, lastTop) << name;
    EXPECT_GE(rc.bottom, rc.top) << name;
    lastTop = rc.top;
  }
  int lastLeft = -1;
  for (const wchar_t* name : {L"d", L"e", L"f"}) {
    RECT rc = w.Find(name)->GetPos();
    EXPECT_GE(rc.left, lastLeft) << name;
    EXPECT_GE(rc.right, rc.left) << name;
    lastLeft = rc.left;
  }
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest

namespace duitest {
namespace {

// Edits on a page not yet shown have no native window; it is created when the page is first
// selected and laid out, and text set earlier carries over. The edit on the page left behind keeps
// its window but hides it.
TEST(Robustness, EditsGetTheirNativeWindowWhenTheirPageIsFirstShown) {
  TestWindow w(R"(<Window size="400,300">
    <TabLayout name="tabs">
      <VerticalLayout><Edit name="EdShown" height="30"/></VerticalLayout>
      <VerticalLayout><Edit name="EdLater" height="30"/><RichEdit name="ReLater" height="60"/></VerticalLayout>
    </TabLayout>
  </Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  w.pm.UpdateLayout();
  EXPECT_NE(w.Find(L"EdShown")->GetNativeWindow(), nullptr);
  EXPECT_EQ(w.Find(L"EdLater")->GetNativeWindow(), nullptr);
  EXPECT_EQ(w.Find(L"ReLater")->GetNativeWindow(), nullptr);
  w.Find(L"EdLater")->SetText(L"早先的文字");
  EXPECT_EQ(w.Find(L"EdLater")->GetText(), L"早先的文字");
  w.Get<CTabLayoutUI>(L"tabs", L"TabLayout")->SelectItem(1);
  w.pm.UpdateLayout();
  HWND edit = w.Find(L"EdLater")->GetNativeWindow();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_FALSE(IsWindowVisible(w.Find(L"EdShown")->GetNativeWindow()));
  EXPECT_NE(w.Find(L"ReLater")->GetNativeWindow(), nullptr);
  EXPECT_EQ(w.Find(L"EdLater")->GetText(), L"早先的文字");
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest

namespace duitest {
namespace {

TEST(Robustness, SizeLimitsAndEditHintsFromTheLayoutWork) {
  TestWindow w(R"(<Window size="400,300">
    <VerticalLayout>
      <HorizontalLayout name="row" height="40">
        <Control name="a" minwidth="150"/>
        <Control name="b" maxwidth="50"/>
        <Control name="c"/>
      </HorizontalLayout>
      <Control name="tall" maxheight="60"/>
      <Control name="low" minheight="120"/>
      <Edit name="EdHint" height="30" prompttext="请输入旺旺号"/>
      <Edit name="EdOther" height="30"/>
    </VerticalLayout>
  </Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  w.pm.UpdateLayout();
  auto width = [&](const wchar_t* n) { return w.Find(n)->GetWidth(); };
  auto height = [&](const wchar_t* n) { return w.Find(n)->GetHeight(); };
  // In 400 pixels, the minimum holds a at 150 and the maximum holds b at 50; 400/3 is 133, so c,
  // the last stretching child, gets 400 - 266 = 134.
  EXPECT_EQ(width(L"a"), 150);
  EXPECT_EQ(width(L"b"), 50);
  EXPECT_EQ(width(L"c"), 400 - 2 * (400 / 3));  // the last stretching child takes the rest
  EXPECT_EQ(height(L"tall"), 60);
  EXPECT_EQ(height(L"low"), 120);

  // The hint shows while the edit is empty and unfocused: the native window steps aside.
  auto* hint = w.Get<CEditUI>(L"EdHint", L"Edit");
  auto nativeShown = [&] { return hint->GetNativeWindow() && IsWindowVisible(hint->GetNativeWindow()); };
  // Empty and unfocused at start, so no native window is visible.
  EXPECT_FALSE(nativeShown());
  InvalidateRect(w.GetHWND(), nullptr, FALSE);
  UpdateWindow(w.GetHWND());
  // The screenshot is only saved; no check here depends on it.
  yy::testkit::SaveScreenshot(w.GetHWND(), L"duilib_edit_hint");
  hint->SetFocus();
  EXPECT_TRUE(nativeShown());
  CUIAutomation::TypeText(w.pm, L"EdHint", L"tb_001");
  // With text in the edit, moving focus away leaves the native window shown; clearing the text
  // hides it again.
  w.Find(L"EdOther")->SetFocus();
  EXPECT_TRUE(nativeShown());
  EXPECT_EQ(hint->GetText(), L"tb_001");
  hint->SetText(L"");
  EXPECT_FALSE(nativeShown());
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest

namespace duitest {
namespace {

// A ctrl-click on the only selected row unselects it and reports its index. A right press and
// release on row 3 selects it and sends rclick with index 3; a lone right button-up over the
// button also sends rclick, named for the button.
TEST(PageFeatures, CtrlClickDeselectAndRightClickNotify) {
  TestWindow w(R"(<Window size="400,300">
    <VerticalLayout>
      <List name="list" itemheight="24" multiselect="true" header="hidden"/>
      <Button name="BtnA" text="按钮" height="30"/>
    </VerticalLayout>
  </Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  auto* list = w.Get<CListUI>(L"list", L"List");
  for (int i = 0; i < 5; ++i) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetText(0, std::to_wstring(i));
  }
  w.pm.UpdateLayout();
  auto center = [](RECT rc) { return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); };
  list->SelectItem(2);
  {
    KeyHeld ctrl(VK_CONTROL, VK_LCONTROL);
    SendMessageW(w.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, center(list->GetItemRect(2)));
    SendMessageW(w.GetHWND(), WM_LBUTTONUP, 0, center(list->GetItemRect(2)));
  }
  ASSERT_EQ(w.Of(L"itemunselect").size(), 1u);
  EXPECT_EQ(w.Of(L"itemunselect")[0].wParam, 2u);
  EXPECT_TRUE(list->GetSelectedItems().empty());

  SendMessageW(w.GetHWND(), WM_RBUTTONDOWN, MK_RBUTTON, center(list->GetItemRect(3)));
  SendMessageW(w.GetHWND(), WM_RBUTTONUP, 0, center(list->GetItemRect(3)));
  EXPECT_EQ(list->GetCurSel(), 3);  // the row under a right click is chosen first
  ASSERT_EQ(w.Of(L"rclick").size(), 1u);
  EXPECT_EQ(w.Of(L"rclick")[0].sender, L"list");
  EXPECT_EQ(w.Of(L"rclick")[0].wParam, 3u);

  SendMessageW(w.GetHWND(), WM_RBUTTONUP, 0, center(w.Find(L"BtnA")->GetPos()));
  ASSERT_EQ(w.Of(L"rclick").size(), 2u);
  EXPECT_EQ(w.Of(L"rclick")[1].sender, L"BtnA");
  DestroyWindow(w.GetHWND());
}

// Both pages use group "kind", yet each page keeps its own choice: clicking P0b clears P0a but
// leaves P1a on the other page.
TEST(PageFeatures, OptionGroupsAreScopedToTheirTabPage) {
  TestWindow w(R"(<Window size="400,300">
    <VerticalLayout>
      <TabLayout name="tabs">
        <VerticalLayout>
          <HorizontalLayout height="26"><Option name="P0a" group="kind" selected="true"/></HorizontalLayout>
          <HorizontalLayout height="26"><Option name="P0b" group="kind"/></HorizontalLayout>
        </VerticalLayout>
        <VerticalLayout>
          <Option name="P1a" group="kind" height="26" selected="true"/>
          <Option name="P1b" group="kind" height="26"/>
        </VerticalLayout>
      </TabLayout>
    </VerticalLayout>
  </Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  auto selected = [&](const wchar_t* n) { return CUIAutomation::IsSelected(w.pm, n); };
  EXPECT_TRUE(selected(L"P0a"));
  EXPECT_TRUE(selected(L"P1a"));  // another page, another group
  CUIAutomation::Click(w.pm, L"P0b");
  EXPECT_TRUE(selected(L"P0b"));
  EXPECT_FALSE(selected(L"P0a"));  // rows of one page share the group
  EXPECT_TRUE(selected(L"P1a"));
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest

namespace duitest {
namespace {

// Removes the image's cache entry again and again until the flag is set; the volatile read makes
// each pass look at the flag afresh.
DWORD WINAPI ForgetImagesUntilStopped(LPVOID stop) {
  while (!*static_cast<volatile bool*>(stop)) CPaintManagerUI::RemoveImageCache(L"picture.jpg");
  return 0;
}

// The enlarged window is painted 40 times while another thread keeps removing the image from the
// cache; the test only checks that the window survives.
TEST(Robustness, ImagesForgottenFromAnotherThreadWhileDrawing) {
  CPaintManagerUI::SetResourcePath(SkinFolder());
  TestWindow w(R"(<Window size="300,200"><HorizontalLayout>
    <Control bkimage="picture.jpg"/><Control bkimage="picture.jpg"/><Control bkimage="picture.jpg"/>
    <Control bkimage="picture.jpg"/></HorizontalLayout></Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  w.ResizeClient(900, 700);
  volatile bool stop = false;
  // const_cast drops volatile only to pass the address as LPVOID; the thread casts it back to
  // volatile bool.
  HANDLE forgetter = CreateThread(nullptr, 0, &ForgetImagesUntilStopped, const_cast<bool*>(&stop), 0, nullptr);
  ASSERT_NE(forgetter, nullptr);
  for (int i = 0; i < 40; ++i) {
    InvalidateRect(w.GetHWND(), nullptr, FALSE);
    UpdateWindow(w.GetHWND());
  }
  // The thread is stopped and joined before `stop`, a local it reads, goes out of scope.
  stop = true;
  WaitForSingleObject(forgetter, INFINITE);
  CloseHandle(forgetter);
  EXPECT_TRUE(IsWindow(w.GetHWND()));  // drawn 40 times while the cache was emptied under it
  DestroyWindow(w.GetHWND());
}

// A second builder on the same manager redefines font 1, so the manager hands out a new font; the
// old handle, still set on the edit, must remain a live font while the edit repaints with it.
TEST(Robustness, ASecondLayoutInTheSameManagerKeepsFontsInUseAlive) {
  TestWindow w(R"(<Window size="300,200"><Font id="1" name="宋体" size="14"/>
    <VerticalLayout><Edit name="EdA" font="1" height="30" text="文字"/></VerticalLayout></Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  w.pm.UpdateLayout();
  HWND edit = w.Find(L"EdA")->GetNativeWindow();
  ASSERT_NE(edit, nullptr);
  HFONT used = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  ASSERT_EQ(used, w.pm.GetFont(1));
  CDialogBuilder second;
  CControlUI* extra = second.CreateFromText(
      R"(<Window><Font id="1" name="宋体" size="20" default="true"/><Label text="x"/></Window>)", &w.pm, L"extra.xml");
  ASSERT_NE(extra, nullptr);
  // The built tree is not attached to the window, so the test deletes it; the font it defined
  // stays in the manager.
  delete extra;
  EXPECT_NE(w.pm.GetFont(1), used);
  EXPECT_EQ(GetObjectType(used), static_cast<DWORD>(OBJ_FONT));  // still a live font for the edit
  InvalidateRect(edit, nullptr, TRUE);
  UpdateWindow(edit);
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest

namespace duitest {
namespace {

// Hidden rows get no rectangle and no space: with rows 1 and 3 hidden, row 2 sits one row below
// row 0 and row 4 two rows below. Showing row 1 again pushes row 2 back to the third slot.
TEST(PageFeatures, HiddenListRowsTakeNoPlace) {
  TestWindow w(R"(<Window size="400,300">
    <VerticalLayout><List name="list" itemheight="24" header="hidden"/></VerticalLayout>
  </Window>)");
  ASSERT_TRUE(w.Open()) << w.buildError;
  auto* list = w.Get<CListUI>(L"list", L"List");
  std::vector<CListTextElementUI*> rows;
  for (int i = 0; i < 6; ++i) {
    rows.push_back(new CListTextElementUI);
    list->Add(rows.back());
    rows.back()->SetText(0, L"行" + std::to_wstring(i));
  }
  w.pm.UpdateLayout();
  const RECT first = list->GetItemRect(0);
  rows[1]->SetVisible(false);
  rows[3]->SetVisible(false);
  w.pm.UpdateLayout();
  EXPECT_EQ(list->GetItemRect(1).bottom, 0);  // hidden: no rectangle
  EXPECT_EQ(list->GetItemRect(2).top, first.top + 24);
  EXPECT_EQ(list->GetItemRect(4).top, first.top + 2 * 24);
  RECT rc = list->GetItemRect(4);
  ClickAt(w.GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  EXPECT_EQ(list->GetCurSel(), 4);
  list->SelectItem(0);
  list->SetFocus();
  CUIAutomation::PressFocusedKey(w.pm, VK_DOWN);
  EXPECT_EQ(list->GetCurSel(), 2);  // the keys skip the hidden row
  InvalidateRect(w.GetHWND(), nullptr, FALSE);
  UpdateWindow(w.GetHWND());  // painting skips them too
  rows[1]->SetVisible(true);
  w.pm.UpdateLayout();
  EXPECT_EQ(list->GetItemRect(2).top, first.top + 2 * 24);
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace duitest
