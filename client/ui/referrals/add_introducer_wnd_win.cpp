/*
 * A modal window where the merchant enters the introducer's phone number. Ask builds and runs it,
 * Notify routes the two buttons, and Submit checks the number and queues one AddIntroducerSnd. The
 * result of Ask reports whether that request was queued.
 */
#include "client/ui/referrals/add_introducer_wnd_win.h"

#include "base/text.h"
#include "client/ui/referrals/referral_rules.h"

namespace yy::client {

using namespace DuiLib;

std::function<void(AddIntroducerWnd&)> AddIntroducerWnd::whenOpened;

HWND AddIntroducerWnd::CreateIntroducer(HWND owner) {
  HWND hwnd = Create(owner, L"添加介绍人", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_STATICEDGE, 0, 0, 400, 300);
  if (hwnd) CenterWindow();
  return hwnd;
}

bool AddIntroducerWnd::Ask(HWND owner, ClientServices& services, const std::string& accountName,
                           const std::string& ownPhone) {
  // One at a time: a login after a reconnect must not stack a second one over the first.
  static bool open = false;
  // A second call while one window is modal returns false without opening anything.
  if (open) return false;
  AddIntroducerWnd window(services, accountName, ownPhone);
  // If creation fails, open is never set, so later calls can still try.
  if (!window.CreateIntroducer(owner)) return false;
  open = true;
  if (whenOpened) whenOpened(window);
  // ShowModal returns once Submit or Close ends the window. Clearing open afterwards lets the next
  // Ask through.
  window.ShowModal();
  open = false;
  return window.sent();
}

LRESULT AddIntroducerWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    BuildSkin(L"addintroducer.xml");
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void AddIntroducerWnd::Submit() {
  const std::string phone = WideToGbkLossy(Text(L"EdTel"));
  // The number is checked against the merchant's own phone, so neither a malformed number nor
  // one's own is sent.
  if (!IntroducerPhoneValid(phone, ownPhone_)) {
    Box(L"手机号输入格式有误(不能为自己)", L"错误");
    return;
  }
  auto request = std::make_unique<protocol::AddIntroducerSnd>();
  request->userId = services_.UserId();
  request->accountName = accountName_;
  request->ownPhone = ownPhone_;
  request->referrerPhone = phone;
  request->kind = 1;
  // sent_ records whether the queue took the request; the window closes either way.
  sent_ = services_.Enqueue(std::move(request));
  Close(IDOK);
}

void AddIntroducerWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != L"click" || !msg.pSender) return;
  const std::wstring name = msg.pSender->GetName();
  if (name == L"BtnSubmit") {
    Submit();
  } else if (name == L"BtnClose") {
    Close(IDCANCEL);
  }
}

}  // namespace yy::client
