/*
 * Runs the service contact window, whose skin is built on WM_CREATE. On a click of a desk button,
 * it opens that desk's contact link through the client services. Every click notification then
 * closes the window, whether or not a desk matched.
 */
#include "client/ui/login/kefu_wnd_win.h"

#include "client/ui/common/ui_settings.h"

namespace yy::client {

using namespace DuiLib;

// Joins the pieces with no escaping, so uin and siteName appear exactly as given. For example, uin
// 1470258369 with site yuyu gives the link the test expects.
std::wstring ServiceContactLink(const std::wstring& uin, const std::wstring& siteName) {
  return L"tencent://Message/?Uin=" + uin + L"&websiteName=" + siteName + L"&Menu=yes";
}

HWND CKefuWnd::CreateKefu(HWND owner) {
  HWND hwnd = Create(owner, L"\u8054\u7cfb\u5ba2\u670d", WS_VISIBLE | WS_OVERLAPPEDWINDOW,  // 联系客服
                     WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0, 300, 350);
  if (hwnd) CenterWindow();
  return hwnd;
}

LRESULT CKefuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    BuildSkin(L"kefu.xml");
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CKefuWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != L"click") return;
  static const struct {
    const wchar_t* button;
    const wchar_t* uin;
  } kDesks[] = {{L"Btn005", L"1592637480"}, {L"Btn006", L"1357924680"}, {L"Btn007", L"1470258369"},
                {L"Btn008", L"1603714825"}};
  const std::wstring name = msg.pSender->GetName();
  for (const auto& desk : kDesks) {
    // The four button names differ, so at most one link opens per click.
    if (name == desk.button) services_.OpenAddress(ServiceContactLink(desk.uin, KefuSiteName()));
  }
  Close(IDOK);
}

}  // namespace yy::client
