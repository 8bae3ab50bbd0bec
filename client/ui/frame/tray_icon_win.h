// The main window's notification-area icon (id 110, tip "商家-鹬鹬平台"): added when the window
// goes to the tray, swapped between icons 110 and 112 while a message waits, removed at exit.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace yy::client {

class TrayIcon {
 public:
  // `callbackMessage` is posted to `window` for the icon's mouse events.
  TrayIcon(UINT id, UINT callbackMessage, const wchar_t* tip) : id_(id), message_(callbackMessage), tip_(tip) {}

  void SetWindow(HWND window) { window_ = window; }
  // Adds the icon with resource `id` (refreshes it when it is there already).
  void Add();
  // Shows the icon resource `icon`; nothing while the icon is not in the tray.
  void Show(UINT icon);
  void Remove();
  bool added() const { return added_; }

 private:
  NOTIFYICONDATAW Data(UINT icon) const;

  UINT id_;
  UINT message_;
  const wchar_t* tip_;
  HWND window_ = nullptr;
  bool added_ = false;
};

}  // namespace yy::client
