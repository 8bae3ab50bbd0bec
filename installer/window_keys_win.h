// Keyboard use of the installer's windows. They are plain top-level windows whose loops run
// IsDialogMessage, and the dialog manager asks such a window for its default button
// (DM_GETDEFID) and to move the focus (WM_NEXTDLGCTL); a plain window answers neither and leaves
// the focus on its frame after activation, so Enter, Tab and the buttons' keys would do nothing.
#pragma once

#include <windows.h>

namespace installer {

class WindowKeys {
 public:
  // Handles DM_GETDEFID, WM_NEXTDLGCTL and WM_ACTIVATE for hwnd; true (with *result) when the
  // message needs nothing more. defaultId: the button Enter presses when no push button has the
  // focus (0: none).
  bool Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, int defaultId, LRESULT* result);
  // Keeps the focus on a visible, enabled control: `preferred`, else the default button, else the
  // first tab stop. While the window is inactive the choice waits for its activation.
  void Settle(HWND hwnd, HWND preferred, int defaultId);
  // The control to settle on after a change: the focus, or the one remembered while inactive.
  HWND Current(HWND hwnd) const { return GetActiveWindow() == hwnd ? GetFocus() : saved_; }

 private:
  HWND saved_ = nullptr;
};

}  // namespace installer
