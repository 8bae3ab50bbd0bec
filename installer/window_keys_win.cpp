#include "installer/window_keys_win.h"

namespace installer {

namespace {

bool Usable(HWND hwnd, HWND w) { return w && IsChild(hwnd, w) && IsWindowVisible(w) && IsWindowEnabled(w); }

}  // namespace

void WindowKeys::Settle(HWND hwnd, HWND preferred, int defaultId) {
  HWND focus = preferred;
  if (!Usable(hwnd, focus)) {
    focus = defaultId ? GetDlgItem(hwnd, defaultId) : nullptr;
    if (!Usable(hwnd, focus)) focus = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  }
  saved_ = Usable(hwnd, focus) ? focus : nullptr;
  if (saved_ && GetActiveWindow() == hwnd) SetFocus(saved_);
}

bool WindowKeys::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, int defaultId, LRESULT* result) {
  switch (msg) {
    case DM_GETDEFID: {
      // Enter presses the focused push button, else the default one.
      HWND focus = GetFocus();
      const LRESULT code = focus && IsChild(hwnd, focus) ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
      const int id = code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON) ? GetDlgCtrlID(focus) : defaultId;
      *result = id ? MAKELRESULT(id, DC_HASDEFID) : 0;
      return true;
    }
    case WM_NEXTDLGCTL: {
      // Tab and Shift+Tab.
      HWND focus = GetFocus();
      HWND next = LOWORD(lp) ? reinterpret_cast<HWND>(wp)
                             : GetNextDlgTabItem(hwnd, focus && IsChild(hwnd, focus) ? focus : nullptr, wp != 0);
      if (next) SetFocus(next);
      *result = 0;
      return true;
    }
    case WM_ACTIVATE:
      // The focus leaves with the window (a message box, another program) and comes back to the
      // same control.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) saved_ = focus;
        return false;
      }
      if (HIWORD(wp)) return false;  // minimised
      Settle(hwnd, saved_, defaultId);
      *result = 0;
      return saved_ != nullptr;
    default: return false;
  }
}

}  // namespace installer
