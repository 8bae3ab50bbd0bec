// CChooseAddrWnd: the province chooser. Edits a 33-character province mask in place (editable)
// or only shows it (read-only, for a published task set). Modal, owned and centred.
#pragma once

#include <functional>
#include <string>

#include "client/ui/address/province_mask.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class CChooseAddrWnd : public CSkinnedWnd {
 public:
  CChooseAddrWnd(std::string& mask, bool editable) : mask_(mask), editable_(editable) {}

  HWND CreateChooser(HWND owner);
  void Notify(DuiLib::TNotifyUI& msg) override;

  // Tests drive the open window through this (called once it is built, before the modal loop).
  static std::function<void(CChooseAddrWnd&)>& TestDriver();

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIChooseAddr"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowMask();
  void Confirm();

  std::string& mask_;
  bool editable_;
};

// Opens the chooser modally over `owner`. True when the merchant confirmed a new mask.
bool ChooseProvinces(HWND owner, std::string& mask, bool editable);

}  // namespace yy::client
