/*
 * Runs the modal province chooser over a 33-character mask. On creation the skin is built and each
 * option OptionUI1..33 is set from the mask. Clicks toggle options or select all, and Confirm
 * reads the options back into a mask. ChooseProvinces gives the window a copy, so the caller's
 * mask changes only when the user confirms a different value. A test hook runs between creation
 * and the modal loop.
 */
#include "client/ui/address/choose_addr_wnd_win.h"

#include <string>

namespace yy::client {

using namespace DuiLib;

namespace {

// Option controls are named by province code, so OptionUI7 is code 7.
std::wstring OptionName(int code) { return L"OptionUI" + std::to_wstring(code); }

}  // namespace

std::function<void(CChooseAddrWnd&)>& CChooseAddrWnd::TestDriver() {
  // The driver is a single function-local object shared by every chooser, and it stays empty
  // unless a test sets it.
  static std::function<void(CChooseAddrWnd&)> driver;
  return driver;
}

HWND CChooseAddrWnd::CreateChooser(HWND owner) {
  HWND hwnd = Create(owner, L"选择地区", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0, 600, 400);
  if (hwnd) CenterWindow();
  return hwnd;
}

LRESULT CChooseAddrWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    // Without a built skin there are no options to set, so the mask is not shown.
    if (BuildSkin(L"chooseaddr.xml")) ShowMask();
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CChooseAddrWnd::ShowMask() {
  const ProvinceChoice choice = ChoiceFromMask(mask_);
  for (int code = 1; code <= kMaskLength; ++code) {
    CControlUI* control = Find(OptionName(code).c_str());
    // A missing control, or one that is not an option, is skipped.
    auto* option = control ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    if (!option) continue;
    option->Selected(choice[code - 1], false);
    if (!editable_) option->SetEnabled(false);
  }
  if (!editable_) {
    SetVisible(L"OptionUIAll", false);
    SetVisible(L"BtnOK", false);
  }
}

void CChooseAddrWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != L"click") return;
  const std::wstring name = msg.pSender->GetName();
  // Cancel works in both modes. In read-only mode every other click is ignored.
  if (name == L"BtnCancel") return Close(IDCANCEL);
  if (!editable_) return;
  if (name == L"BtnOK") return Confirm();
  if (name == L"OptionUIAll") {
    auto* all = static_cast<COptionUI*>(msg.pSender->GetInterface(L"Option"));
    for (int code = 1; code <= kMaskLength; ++code) {
      if (IsUnusedProvinceCode(code)) continue;  // no province there: select-all leaves them
      CControlUI* control = Find(OptionName(code).c_str());
      if (auto* option = control ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr) {
        // If the select-all control is not an option, the loop deselects every real province.
        option->Selected(all && all->IsSelected(), false);
      }
    }
  }
}

void CChooseAddrWnd::Confirm() {
  ProvinceChoice choice{};
  for (int code = 1; code <= kMaskLength; ++code) {
    CControlUI* control = Find(OptionName(code).c_str());
    auto* option = control ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    // A position with no option control reads as selected only for the unused codes 5 and 6. A
    // real province without a control reads as not allowed.
    choice[code - 1] = option ? option->IsSelected() : IsUnusedProvinceCode(code);
  }
  // Refusing an empty choice keeps the window open, so the user can pick again.
  if (!AnyProvinceChosen(choice)) {
    UIMessageBox(nullptr, L"至少选择一个地址", L"提示", MB_OK);
    return;
  }
  mask_ = MaskFromChoice(choice);
  Close(IDOK);
}

bool ChooseProvinces(HWND owner, std::string& mask, bool editable) {
  std::string working = mask;
  CChooseAddrWnd chooser(working, editable);
  if (!chooser.CreateChooser(owner)) return false;
  if (auto& driver = CChooseAddrWnd::TestDriver()) driver(chooser);
  const UINT result = chooser.ShowModal();
  // Confirming without a change reports false, and the caller's mask is left as it was.
  if (result != IDOK || working == mask) return false;
  mask = working;
  return true;
}

}  // namespace yy::client
