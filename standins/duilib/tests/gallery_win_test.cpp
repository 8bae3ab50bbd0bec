// The gallery: builds from its skin, shows every control kind, and keeps a fresh screenshot.
#include <gtest/gtest.h>

#include "standins/duilib/gallery/gallery_win.h"
#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

TEST(Gallery, ShowsEveryControlKindAndReactsToInput) {
  // The gallery loads its skin from the shared skin folder; the path is static, so it is reset at
  // the end.
  CPaintManagerUI::SetResourcePath(SkinFolder());
  // Records any message box raised while the gallery opens; none is expected, and on failure the
  // wide build error is narrowed one character at a time for the message.
  MessageBoxRecorder boxes;
  duigallery::CGalleryWnd* gallery = duigallery::CGalleryWnd::Open(false);
  ASSERT_NE(gallery, nullptr);
  ASSERT_TRUE(boxes.calls.empty()) << std::string(gallery->BuildError().begin(), gallery->BuildError().end());
  HWND hwnd = gallery->GetHWND();
  CPaintManagerUI& pm = gallery->Manager();
  SetForegroundWindow(hwnd);
  Pump(300);
  // For each class, at least one of the named controls must report it through GetClass.
  for (const wchar_t* cls : {L"ButtonUI", L"OptionUI", L"EditUI", L"RichEditUI", L"ComboUI", L"ListUI", L"TabLayoutUI",
                             L"LabelUI"}) {
    bool found = false;
    for (const wchar_t* name : {L"BtnPublish", L"OpAccept", L"EtUserName", L"ReAll", L"ComboStoreType", L"tasklist",
                                L"TabRight", L"LblStatus"}) {
      CControlUI* c = pm.FindControl(name);
      ASSERT_NE(c, nullptr) << name;
      found = found || wcscmp(c->GetClass(), cls) == 0;
    }
    EXPECT_TRUE(found);
  }
  // The task list holds 60 rows.
  EXPECT_EQ(static_cast<CListUI*>(pm.FindControl(L"tasklist")->GetInterface(L"List"))->GetCount(), 60);
  std::wstring shot = yy::testkit::SaveScreenshot(hwnd, L"duilib_gallery");
  EXPECT_FALSE(shot.empty());

  // Clicking link 1 of row 3 shows that link's raw content in the status text, markup included.
  CUIAutomation::ClickLink(pm, L"tasklist", 3, 1);
  EXPECT_EQ(gallery->Status(), L"\u94fe\u63a5 1\uff1a\"><b>\u6076\u610f</b>");
  CUIAutomation::Click(pm, L"OpTabChat");
  EXPECT_EQ(static_cast<CTabLayoutUI*>(pm.FindControl(L"TabRight")->GetInterface(L"TabLayout"))->GetCurSel(), 1);
  CUIAutomation::TypeText(pm, L"ReSnd", L"\u6536\u5230\uff0c\u8c22\u8c22");
  // Sending clears the input and appends its text to the conversation.
  CUIAutomation::Click(pm, L"BtnSnd");
  EXPECT_EQ(CUIAutomation::GetText(pm, L"ReSnd"), L"");
  EXPECT_NE(CUIAutomation::GetText(pm, L"ReAll").find(L"\u6536\u5230\uff0c\u8c22\u8c22"), std::wstring::npos);
  Pump(200);
  yy::testkit::SaveScreenshot(hwnd, L"duilib_gallery_chat");
  // The close button destroys the window once its messages have been pumped.
  CUIAutomation::Click(pm, L"BtnClose");
  Pump(100);
  EXPECT_FALSE(IsWindow(hwnd));
  CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace
}  // namespace duitest
