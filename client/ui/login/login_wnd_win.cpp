/*
 * Runs the login dialog. OnCreate registers the window as a pre-message filter, builds the skin,
 * fills in the saved user name and sets the four link texts. Clicks and link notifications go to
 * OnClick. OnClick logs in, quits, opens the web site, or runs the service contact or registration
 * window modally. Login disables its button and starts a one-shot timer whose notification
 * re-enables it. It then connects, checks the name and then the password, and queues LoginSnd. It
 * closes with requestSent_ set.
 */
#include "client/ui/login/login_wnd_win.h"

#include "base/text.h"
#include "client/ui/common/account_rules.h"
#include "client/ui/login/kefu_wnd_win.h"
#include "client/ui/login/register_wnd_win.h"
#include "client/ui/common/ui_settings.h"

namespace yy::client {

using namespace DuiLib;

namespace {
// Timer id 1 re-enables BtnLogin 3000 ms after each login attempt starts.
constexpr UINT kButtonTimer = 1;
constexpr UINT kButtonTimerMs = 3000;
// At most four tries, with a 2000 ms pause after every failure, so four failures pause 8000 ms in
// total.
constexpr int kConnectAttempts = 4;
constexpr unsigned kConnectPauseMs = 2000;
}  // namespace

HWND CLoginWnd::CreateLogin() {
  HWND hwnd = Create(nullptr, kLoginTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0,
                     420, 340);
  if (hwnd) CenterWindow();
  return hwnd;
}

void CLoginWnd::OnCreate() {
  // Added first so MessageHandler sees WM_KEYDOWN from every control, including both edits.
  m_pm.AddPreMessageFilter(this);
  if (!BuildSkin(L"login.xml")) return;
  if (CControlUI* user = Find(L"EtUserName")) {
    user->SetToolTip(L"\u8d26\u53f7\u4e3a\u624b\u673a\u53f7\u6216\u8005\u8eab\u4efd\u8bc1\u53f7");  // 账号为手机号或者身份证号
    user->SetText(GbkToWideLossy(services_.SavedUserName()));
  }
  ShowLink(L"BtnWeb", L"<a href=\"\u5b98\u7f51\">\u5b98\u7f51</a>");                                  // 官网
  ShowLink(L"BtnReg", L"<a href=\"\u6ce8  \u518c\">\u6ce8  \u518c</a>");                              // 注  册
  ShowLink(L"BtnFor", L"<a href=\"\u5fd8\u8bb0\u5bc6\u7801\">\u5fd8\u8bb0\u5bc6\u7801</a>");          // 忘记密码
  ShowLink(L"BtnQQ", L"<a href=\"\u8054\u7cfbQQ\u5ba2\u670d\">\u8054\u7cfbQQ\u5ba2\u670d</a>");        // 联系QQ客服
}

LRESULT CLoginWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    OnCreate();
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

LRESULT CLoginWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  // Enter in any control runs Login. Setting bHandled stops further processing of the key.
  if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) {
    bHandled = true;
    Login();
  }
  return 0;
}

void CLoginWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click" || msg.sType == L"link") {
    OnClick(msg.pSender->GetName());
  } else if (msg.sType == L"timer" && msg.wParam == kButtonTimer) {
    SetEnabled(L"BtnLogin", true);
    // Killing the timer on its first tick makes it one-shot.
    m_pm.KillTimer(m_pm.GetRoot(), kButtonTimer);
  }
}

void CLoginWnd::OnClick(const std::wstring& name) {
  if (name == L"BtnLogin") {
    Login();
  } else if (name == L"BtnClose") {
    PostQuitMessage(0);
  } else if (name == L"BtnWeb") {
    services_.OpenAddress(WebSiteAddress());
  } else if (name == L"BtnQQ") {
    CKefuWnd kefu(services_);
    // Runs modally on this thread; OnClick returns only after the service window closes.
    if (kefu.CreateKefu(m_hWnd)) kefu.ShowModal();
  } else if (name == L"BtnReg") {
    CRegisterWnd reg(services_);
    if (reg.CreateRegister(m_hWnd)) reg.ShowModal();
    // A queued registration ends the login dialog as well, with requestSent_ set, so the session
    // goes on with the reply.
    if (reg.registrationSent()) {
      requestSent_ = true;
      Close(IDOK);
    }
  } else if (name == L"BtnFor") {
    Box(L"\u8bf7\u8054\u7cfb\u5ba2\u670dQQ", L"\u63d0\u793a");  // 请联系客服QQ / 提示
  }
}

void CLoginWnd::Login() {
  CControlUI* button = Find(L"BtnLogin");
  // A failed connection leaves the button disabled, so this also blocks retries until the 3000 ms
  // timer fires.
  if (button && !button->IsEnabled()) return;  // one login at a time (Enter while connecting)
  SetEnabled(L"BtnLogin", false);
  m_pm.SetTimer(m_pm.GetRoot(), kButtonTimer, kButtonTimerMs);

  bool connected = false;
  for (int attempt = 0; attempt < kConnectAttempts && !connected; ++attempt) {
    connected = services_.StartMainConnection();
    if (!connected) services_.Sleep(kConnectPauseMs);
  }
  // The button stays disabled here; only the timer re-enables it.
  if (!connected) {
    // 网络连接失败，请检查网络是否正常 / 提示
    Box(L"\u7f51\u7edc\u8fde\u63a5\u5931\u8d25\uff0c\u8bf7\u68c0\u67e5\u7f51\u7edc\u662f\u5426\u6b63\u5e38", L"\u63d0\u793a");
    return;
  }

  protocol::LoginSnd login;
  login.userName = WideToGbkLossy(Text(L"EtUserName"));
  // Strict conversion: a character GBK cannot hold fails the length check below instead of
  // reaching the server as "?".
  const std::optional<std::string> password = WideToGbk(Text(L"EtPwd"));
  // A failed strict conversion leaves an empty password and a nullopt for IsValidPassword. The
  // test expects that case to be rejected.
  login.password = password.value_or(std::string());
  if (!IsValidLoginName(login.userName)) {
    Box(L"\u7528\u6237\u540d\u683c\u5f0f\u9519\u8bef", nullptr);  // 用户名格式错误
    // Re-enabled at once on a failed check. The timer is still running, and its later tick
    // re-enables the button again.
    SetEnabled(L"BtnLogin", true);
    return;
  }
  if (!IsValidPassword(password)) {
    Box(L"\u5bc6\u7801\u957f\u5ea6\u9519\u8bef", nullptr);  // 密码长度错误
    SetEnabled(L"BtnLogin", true);
    return;
  }
  login.clientKind = protocol::LoginSnd::kClientKind;
  login.clientVersion = protocol::LoginSnd::kClientVersion;
  // The login is saved before it is queued.
  services_.SetSavedLogin(login);
  services_.Enqueue(std::make_unique<protocol::LoginSnd>(login));
  // The login goes on; the merchant only learns that the name will not be filled in next time.
  if (!services_.SaveUserName(login.userName)) Box(L"用户名未能保存到init.ini，下次登陆时请重新输入", L"提示");
  requestSent_ = true;
  Close(IDOK);
}

}  // namespace yy::client
