// In-process test automation: drive a toolkit window the way a user would, through the same
// code paths (a click here is the Activate a real mouse click ends in; typed text goes through
// the native edit's character handling; keys go through the windows' pre-message filters).
#pragma once

#include <string>

#include "standins/duilib/core/base_win.h"

namespace DuiLib {

class CControlUI;

class UILIB_API CUIAutomation {
 public:
  // The control named `name`, or null.
  static CControlUI* Find(CPaintManagerUI& pm, const std::wstring& name);
  // Clicks a button, option, combo (opens it) or link-less label. False when missing, hidden or
  // disabled.
  static bool Click(CPaintManagerUI& pm, const std::wstring& name);
  static bool Click(CControlUI* pControl);
  // Replaces (or appends to) an edit's text by typing the characters one by one.
  static bool TypeText(CPaintManagerUI& pm, const std::wstring& name, const std::wstring& text,
                       bool replace = true);
  // Sends a key press to a control's window (the edit's own window for edits) through the
  // message loop's filter step; true when something consumed it or the control received it.
  static bool PressKey(CPaintManagerUI& pm, const std::wstring& name, UINT vk);
  // Sends a key press to whatever holds the keyboard focus in the window (the paint window or an
  // edit's own window), through the message loop's filter step, as a user's Tab, Shift+Tab,
  // Space or arrow key arrives. With `shift`, Shift is held meanwhile.
  static bool PressFocusedKey(CPaintManagerUI& pm, UINT vk, bool shift = false);
  // Chooses combo item or list row `index` ("itemselect").
  static bool SelectItem(CPaintManagerUI& pm, const std::wstring& name, int index);
  // Double-clicks list row `index` ("itemactivate").
  static bool ActivateItem(CPaintManagerUI& pm, const std::wstring& name, int index);
  // Clicks link `link` of list row `row` ("link" with wParam = link); for a label, row is ignored.
  static bool ClickLink(CPaintManagerUI& pm, const std::wstring& name, int row, int link);

  static std::wstring GetText(CPaintManagerUI& pm, const std::wstring& name);
  static bool IsVisible(CPaintManagerUI& pm, const std::wstring& name);
  static bool IsEnabled(CPaintManagerUI& pm, const std::wstring& name);
  static bool IsSelected(CPaintManagerUI& pm, const std::wstring& name);

  // The control's centre in screen coordinates (lays out first). False when not shown.
  static bool ScreenCenter(CControlUI* pControl, POINT* pt);
  // Pumps messages (through the toolkit's filter step) for about `ms` milliseconds.
  static void Pump(DWORD ms);
};

}  // namespace DuiLib
