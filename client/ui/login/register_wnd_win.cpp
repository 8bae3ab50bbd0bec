/*
 * Runs the registration dialog. The skin is built on WM_CREATE. BtnSubmit runs Submit; BtnClose
 * clears the sent flag and closes with IDCANCEL. Submit tries the main connection up to twice,
 * then checks phone, password, the repeated password and QQ in that order. It stops at the first
 * failure with a box and leaves the window open. On success it queues RegisterSnd, sets
 * registrationSent_ and closes with IDOK.
 */
#include "client/ui/login/register_wnd_win.h"

#include "base/text.h"
#include "client/ui/common/account_rules.h"

namespace yy::client {

using namespace DuiLib;

namespace {
// Two tries, each failure followed by a 2000 ms pause.
constexpr int kConnectAttempts = 2;
constexpr unsigned kConnectPauseMs = 2000;
const wchar_t kTip[] = L"\u63d0\u793a";  // 提示
}  // namespace

HWND CRegisterWnd::CreateRegister(HWND owner) {
  POINT origin = {0, 0};
  // With no owner, the origin stays 0, 0 and the window sits at screen position 300, 100.
  if (owner) ClientToScreen(owner, &origin);
  // There is no CenterWindow; the position comes only from the owner's origin.
  return Create(owner, L"\u6ce8\u518c\u4f1a\u5458", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, origin.x + 300,  // 注册会员
                origin.y + 100, 420, 380);
}

LRESULT CRegisterWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    BuildSkin(L"register.xml");
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CRegisterWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != L"click") return;
  const std::wstring name = msg.pSender->GetName();
  if (name == L"BtnSubmit") {
    Submit();
  } else if (name == L"BtnClose") {
    registrationSent_ = false;
    Close(IDCANCEL);
  }
}

void CRegisterWnd::Submit() {
  bool connected = false;
  for (int attempt = 0; attempt < kConnectAttempts && !connected; ++attempt) {
    connected = services_.StartMainConnection();
    if (!connected) services_.Sleep(kConnectPauseMs);
  }
  if (!connected) {
    Box(L"\u7f51\u7edc\u8fde\u63a5\u5931\u8d25\uff0c\u8bf7\u68c0\u67e5\u7f51\u7edc\u662f\u5426\u6b63\u5e38", kTip);
    return;
  }
  protocol::RegisterSnd request;
  request.phone = WideToGbkLossy(Text(L"EtUserName"));
  const std::optional<std::string> password = WideToGbk(Text(L"EtPwd"));  // no "?" for what GBK lacks
  request.password = password.value_or(std::string());
  request.qq = WideToGbkLossy(Text(L"EtQQ"));
  // The phone is converted lossily, so an unconvertible character becomes "?" and fails the phone
  // check.
  if (!IsValidPhone(request.phone)) {
    Box(L"\u624b\u673a\u53f7\u8f93\u5165\u6709\u8bef\uff01", kTip);  // 手机号输入有误！
    return;
  }
  if (!IsValidPassword(password)) {
    // 密码应为6-16位的数字，字母或组合！
    Box(L"\u5bc6\u7801\u5e94\u4e3a6-16\u4f4d\u7684\u6570\u5b57\uff0c\u5b57\u6bcd\u6216\u7ec4\u5408\uff01", nullptr);
    return;
  }
  // Both sides use the strict conversion, so a typed "?" never matches a character that a lossy
  // conversion would have turned into "?".
  if (WideToGbk(Text(L"EtPwdAg")) != password) {
    Box(L"\u4e24\u6b21\u8f93\u5165\u7684\u5bc6\u7801\u4e0d\u4e00\u81f4\uff01", kTip);  // 两次输入的密码不一致！
    return;
  }
  if (!IsValidQq(request.qq)) {
    Box(L"\u8bf7\u6b63\u786e\u8f93\u5165QQ\u53f7\u7801\uff01", kTip);  // 请正确输入QQ号码！
    return;
  }
  services_.Enqueue(std::make_unique<protocol::RegisterSnd>(request));
  registrationSent_ = true;
  Close(IDOK);
}

}  // namespace yy::client
