// Every edit of every window, typed into as a merchant types: the page shown, a mouse click at
// the field (button messages to whatever window lies under that point), a Chinese and an ASCII
// text as the keyboard delivers characters (WM_CHAR of the UTF-16 units to the focused window).
// While the field has the focus its native edit must show, lie inside the row holding it, hold
// the typed text and show the caret there. One screenshot per page or window, taken while typing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CControlUI;
using DuiLib::CEditUI;

const wchar_t kChinese[] = L"旅程小店A1";
const wchar_t kAscii[] = L"88.5";
const wchar_t kDigits[] = L"71";
const wchar_t kLetters[] = L"小店Ab";  // no digit: a number field refuses all of it

void Pump(DWORD ms) { duitest::Pump(ms); }

// The edits the user can see: the control and all its ancestors visible.
void CollectEdits(CControlUI* control, std::vector<CEditUI*>& out) {
  if (!control || !control->IsVisible()) return;
  if (auto* edit = static_cast<CEditUI*>(control->GetInterface(L"Edit"))) {
    out.push_back(edit);
    return;
  }
  if (auto* box = static_cast<DuiLib::CContainerUI*>(control->GetInterface(L"Container"))) {
    for (int i = 0; i < box->GetCount(); ++i) CollectEdits(box->GetItemAt(i), out);
  }
}

// Scrolls every scrolling ancestor so that the control lies inside it, as the wheel would.
void ScrollIntoView(DuiLib::CPaintManagerUI& pm, CControlUI* control) {
  for (CControlUI* p = control->GetParent(); p; p = p->GetParent()) {
    auto* box = static_cast<DuiLib::CContainerUI*>(p->GetInterface(L"Container"));
    if (!box || !box->GetVerticalScrollBar() || !box->GetVerticalScrollBar()->IsVisible()) continue;
    pm.UpdateLayout();
    RECT c = control->GetPos(), b = box->GetPos();
    if (c.top < b.top) box->SetScrollPos(box->GetScrollPos() - (b.top - c.top));
    else if (c.bottom > b.bottom) box->SetScrollPos(box->GetScrollPos() + (c.bottom - b.bottom));
  }
  pm.UpdateLayout();
  Pump(20);
}

// A left click at a client point of the toolkit window, delivered to the window under it.
void ClickAt(HWND window, POINT pt) {
  HWND target = ChildWindowFromPointEx(window, pt, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
  if (!target) target = window;
  POINT local = pt;
  MapWindowPoints(window, target, &local, 1);
  LPARAM at = MAKELPARAM(local.x, local.y);
  PostMessageW(target, WM_MOUSEMOVE, 0, at);
  PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(target, WM_LBUTTONUP, 0, at);
  Pump(30);
}

void PostKey(HWND hwnd, UINT vk) {
  PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
  PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
}

// What the keyboard sends for each character of `text`.
void TypeChars(HWND hwnd, const std::wstring& text) {
  for (wchar_t c : text) PostMessageW(hwnd, WM_CHAR, c, 1);
  Pump(30);
}

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, &text[0], n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

// The native window's showing part in the toolkit window's client coordinates (its window
// region, when it has one, cut from its rectangle).
RECT ShowingPart(HWND native, HWND window) {
  RECT rc;
  GetWindowRect(native, &rc);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rc), 2);
  RECT box;
  if (GetWindowRgnBox(native, &box) != ERROR) {
    OffsetRect(&box, rc.left, rc.top);
    IntersectRect(&rc, &rc, &box);
  }
  return rc;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Utf8(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) {
    if (c < 0x80) s += static_cast<char>(c);
    else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// Clicks into every visible edit of the window, clears it with End and BackSpace, types and
// checks what shows. `where` names the page or window in failures; one screenshot per call.
void TypeIntoEveryEdit(DuiLib::CPaintManagerUI& pm, HWND window, const std::wstring& where) {
  SCOPED_TRACE(Utf8(where));
  pm.UpdateLayout();
  Pump(30);
  std::vector<CEditUI*> edits;
  CollectEdits(pm.GetRoot(), edits);
  for (CEditUI* edit : edits) {
    const std::wstring name = edit->GetName();
    SCOPED_TRACE(Utf8(name));
    ScrollIntoView(pm, edit);
    RECT pos = edit->GetPos();
    ASSERT_GT(pos.bottom, pos.top);
    // The field fits the row that holds it.
    if (CControlUI* row = edit->GetParent()) {
      EXPECT_TRUE(Inside(pos, row->GetPos()))
          << "edit " << pos.top << ".." << pos.bottom << " in a row " << row->GetPos().top << ".."
          << row->GetPos().bottom;
    }
    const bool typable = edit->IsEnabled() && !edit->IsReadOnly();
    ClickAt(window, POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
    HWND native = edit->GetNativeWindow();
    ASSERT_NE(native, nullptr) << "no native edit after a click";
    EXPECT_TRUE(IsWindowVisible(native)) << "the native edit hides";
    if (CControlUI* row = edit->GetParent()) {
      RECT showing = ShowingPart(native, window);
      EXPECT_FALSE(IsRectEmpty(&showing));
      EXPECT_TRUE(Inside(showing, row->GetPos())) << "the native edit spills out of its row";
    }
    if (!typable) continue;
    ASSERT_EQ(GetFocus(), native) << "the click did not give the field the focus";
    // Clear the field as a user does: End, then BackSpace for each character.
    PostKey(native, VK_END);
    for (size_t i = WindowText(native).size(); i > 0; --i) PostMessageW(native, WM_CHAR, VK_BACK, 1);
    Pump(20);
    EXPECT_EQ(WindowText(native), L"");
    const bool digitsOnly = (GetWindowLongPtrW(native, GWL_STYLE) & ES_NUMBER) != 0;
    std::wstring expected;
    if (digitsOnly) {
      TypeChars(native, kLetters);
      TypeChars(native, kDigits);
      expected = kDigits;
    } else {
      TypeChars(native, kChinese);
      TypeChars(native, kAscii);
      expected = std::wstring(kChinese) + kAscii;
    }
    int limit = static_cast<int>(SendMessageW(native, EM_GETLIMITTEXT, 0, 0));
    if (limit > 0 && expected.size() > static_cast<size_t>(limit)) expected.resize(static_cast<size_t>(limit));
    EXPECT_EQ(WindowText(native), expected);
    EXPECT_EQ(edit->GetText(), expected);
    // Still showing while focused, with the caret inside it.
    EXPECT_EQ(GetFocus(), native);
    EXPECT_TRUE(IsWindowVisible(native));
    POINT caret = {-1, -1};
    ASSERT_TRUE(GetCaretPos(&caret));
    RECT client;
    GetClientRect(native, &client);
    EXPECT_TRUE(caret.x >= client.left && caret.x <= client.right && caret.y >= client.top && caret.y < client.bottom)
        << "caret at " << caret.x << "," << caret.y;
  }
  yy::testkit::SaveScreenshot(window, L"typing_" + where);
}

std::string ReadSkin(const std::wstring& file) {
  std::wstring path = DuiLib::CPaintManagerUI::GetResourcePath() + file;
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Typing, EveryEditOfTheMainWindowShowsWhatIsTypedOnEveryPage) {
  testing::UseClientSkin();
  testing::FakeServices fake;
  testing::BoxRecorder boxes;
  auto* frame = new CFrameWindowWnd(fake);  // deletes itself with its window
  HWND hwnd = frame->CreateHidden();
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  Pump(50);
  DuiLib::CPaintManagerUI& pm = frame->PaintManager();
  auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(pm.FindControl(L"TabRight")->GetInterface(L"TabLayout"));
  ASSERT_NE(tabs, nullptr);
  for (int page = 0; page < tabs->GetCount(); ++page) {
    tabs->SelectItem(page);
    wchar_t where[16];
    swprintf(where, 16, L"page%02d", page);
    TypeIntoEveryEdit(pm, hwnd, where);
  }
  DestroyWindow(hwnd);
  testing::TakeQuitMessage();
}

class SkinTyping : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(SkinTyping, EveryEditShowsWhatIsTyped) {
  testing::UseClientSkin();
  testing::BoxRecorder boxes;
  const std::wstring file = std::wstring(GetParam()) + L".xml";
  std::string layout = ReadSkin(file);
  ASSERT_FALSE(layout.empty()) << Utf8(file);
  duitest::TestWindow window(layout);
  ASSERT_TRUE(window.Open()) << Utf8(window.buildError);
  SetForegroundWindow(window.GetHWND());
  TypeIntoEveryEdit(window.pm, window.GetHWND(), GetParam());
  DestroyWindow(window.GetHWND());
  testing::TakeQuitMessage();
}

// Every window of the client besides the main one that has a field to type into.
INSTANTIATE_TEST_SUITE_P(Windows, SkinTyping,
                         ::testing::Values(L"login", L"register", L"chat", L"setaddr", L"chooseaddr", L"buyexpress",
                                           L"addintroducer", L"duizhang", L"ChongzhiQueren", L"sysmsg"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) { return Utf8(info.param); });

}  // namespace
}  // namespace yy::client
