// CTipWnd: "已复制" beside the mouse pointer for one second, after something was copied.
// Pages copy with CopyWithTip; the tip shows only when the clipboard took the text.
#pragma once

#include <string>

#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

inline constexpr wchar_t kTipTitle[] = L"显示图片";

class CTipWnd : public CSkinnedWnd {
 public:
  // A tool window with no owner, 20 px right of the cursor at its height, shown without taking
  // the focus; it closes and frees itself after one second. Null when it could not be made.
  static CTipWnd* Show();

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UITip"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND) override { delete this; }

 private:
  CTipWnd() = default;
};

// Puts `text` on the clipboard through `services` and flashes the tip when that worked.
bool CopyWithTip(ClientServices& services, const std::wstring& text);

}  // namespace yy::client
