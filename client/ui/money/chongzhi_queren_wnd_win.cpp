/*
 * Shows a recharge report for confirmation. On WM_CREATE, it fills the bank, account, holder and
 * amount fields from its own copy of the request and disables the amount edit. BtnChongzhi asks
 * with a yes/no box whether the transfer was made. On yes, it queues a copy of the request. The
 * window closes with IDOK only when Enqueue accepted it.
 */
#include "client/ui/money/chongzhi_queren_wnd_win.h"

#include "base/text.h"
#include "client/ui/common/form_values.h"

namespace yy::client {

using namespace DuiLib;

HWND CChongzhiQuerenWnd::CreateQueren(HWND owner) {
  HWND hwnd = Create(owner, L"确认充值", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0, 400, 300);
  if (hwnd) CenterWindow();
  return hwnd;
}

LRESULT CChongzhiQuerenWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    if (BuildSkin(L"ChongzhiQueren.xml")) {
      SetText(L"LblBankName", GbkToWideLossy(request_.bankName));
      SetText(L"LblAccount", GbkToWideLossy(request_.bankAccount));
      SetText(L"LblUserName", GbkToWideLossy(request_.holderName));
      SetText(L"EdMoney", GbkToWideLossy(FormatYuan(request_.amount)));
      SetEnabled(L"EdMoney", false);
    }
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CChongzhiQuerenWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != L"click") return;
  const std::wstring name = msg.pSender->GetName();
  if (name == L"BtnChongzhi") {
    Confirm();
  } else if (name == L"BtnClose") {
    Close(IDCANCEL);
  }
}

void CChongzhiQuerenWnd::Confirm() {
  // Once sent_ is set, the question and the send are skipped. Any answer closes the window, with
  // IDCANCEL after No or a refused enqueue.
  if (!sent_ && Box(L"已经完成转账操作了吗？", L"提示", MB_YESNO) == IDYES) {
    sent_ = services_.Enqueue(std::make_unique<protocol::ChongzhiWithMoneySnd>(request_));
  }
  Close(sent_ ? IDOK : IDCANCEL);
}

}  // namespace yy::client
