/*
 * Fills the shell's notification data from the fixed id, callback message, window and tip, with
 * the icon resource as the only part that varies. It tracks whether the icon was added, so that
 * Show and Remove do nothing before a successful Add.
 */
#include "client/ui/frame/tray_icon_win.h"


namespace yy::client {

NOTIFYICONDATAW TrayIcon::Data(UINT icon) const {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = id_;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = message_;
  data.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(icon));
  // lstrcpynW cuts the tip to fit szTip and always terminates it.
  lstrcpynW(data.szTip, tip_, ARRAYSIZE(data.szTip));
  return data;
}

void TrayIcon::Add() {
  // Add shows the icon resource with the same number as the id.
  NOTIFYICONDATAW data = Data(id_);
  if (added_) {
    Shell_NotifyIconW(NIM_MODIFY, &data);
    return;
  }
  // Stays false when the shell refuses, so a later Add tries NIM_ADD again.
  added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void TrayIcon::Show(UINT icon) {
  if (!added_) return;
  NOTIFYICONDATAW data = Data(icon);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Remove() {
  if (!added_) return;
  NOTIFYICONDATAW data = Data(id_);
  Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

}  // namespace yy::client
