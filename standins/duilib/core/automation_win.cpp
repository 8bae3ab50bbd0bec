/*
 * Implements the test-automation calls by finding controls by name in a paint manager and driving
 * them along the paths real input takes. Clicks end in Activate after a layout pass, typed text
 * becomes WM_CHAR messages to the edit's native window, and keys are offered to
 * CPaintManagerUI::TranslateMessage before normal translation and dispatch. List, combo and label
 * operations first check the control through GetInterface, then call its own selection, activation
 * or link notification. Pump runs the same filter-then-dispatch loop for a bounded time, so posted
 * work and timers take effect between steps.
 */
#include "standins/duilib/core/automation_win.h"

#include "standins/duilib/duilib_win.h"

namespace DuiLib {

CControlUI* CUIAutomation::Find(CPaintManagerUI& pm, const std::wstring& name) { return pm.FindControl(name); }

bool CUIAutomation::Click(CPaintManagerUI& pm, const std::wstring& name) { return Click(pm.FindControl(name)); }

bool CUIAutomation::Click(CControlUI* pControl) {
  // A hidden or disabled control refuses the click, as it would refuse a mouse click. UpdateLayout
  // runs first so the control has a current position before Activate.
  if (!pControl || !pControl->IsVisible() || !pControl->IsEnabled()) return false;
  if (CPaintManagerUI* pm = pControl->GetManager()) pm->UpdateLayout();
  return pControl->Activate();
}

bool CUIAutomation::TypeText(CPaintManagerUI& pm, const std::wstring& name, const std::wstring& text, bool replace) {
  CControlUI* control = pm.FindControl(name);
  // Only a control answering the "Edit" interface is typed into; anything else, or a disabled
  // edit, gives false.
  auto* edit = control ? static_cast<CEditUI*>(control->GetInterface(L"Edit")) : nullptr;
  if (!edit || !edit->IsEnabled()) return false;
  pm.UpdateLayout();
  edit->SetFocus();
  // The native window is fetched after SetFocus; when there is none, nothing can be typed and the
  // call fails.
  HWND hwnd = edit->GetNativeWindow();
  if (!hwnd) return false;
  if (replace) SetWindowTextW(hwnd, L"");
  // An EM_SETSEL with -1 as start clears any selection. The next call puts the caret at
  // 0x7FFFFFFF, past any text, so characters are appended after whatever text remains.
  SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageW(hwnd, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  for (wchar_t ch : text) {
    // Newlines are skipped, so multi-line input arrives as one line. Every other character goes as
    // a WM_CHAR with a repeat count of 1.
    if (ch == L'\n') continue;
    SendMessageW(hwnd, WM_CHAR, ch, 1);
  }
  return true;
}

namespace {
// Delivers one key press as a WM_KEYDOWN then WM_KEYUP pair, as the message loop would. The
// toolkit's filter sees each message first, and when it consumes the key-down nothing more is
// sent.
void SendKeyThroughLoop(HWND hwnd, UINT vk) {
  MSG msg = {};
  msg.hwnd = hwnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = vk;
  msg.lParam = 1;
  msg.time = GetTickCount();
  if (CPaintManagerUI::TranslateMessage(&msg)) return;
  ::TranslateMessage(&msg);
  DispatchMessageW(&msg);
  msg.message = WM_KEYUP;
  // The key-up lParam sets bit 30 (key was down) and bit 31 (being released) with a repeat count
  // of 1.
  msg.lParam = static_cast<LPARAM>(0xC0000001u);
  // Handling the key-down may have destroyed the window, so the key-up goes out only while hwnd
  // still exists.
  if (IsWindow(hwnd) && !CPaintManagerUI::TranslateMessage(&msg)) DispatchMessageW(&msg);
}

// Fakes Shift in this thread's keyboard state, so checks of the key state made during dispatch see
// it held. VK_SHIFT and VK_LSHIFT are set or cleared together.
void SetShift(bool down) {
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return;
  keys[VK_SHIFT] = keys[VK_LSHIFT] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}
}  // namespace

bool CUIAutomation::PressKey(CPaintManagerUI& pm, const std::wstring& name, UINT vk) {
  CControlUI* control = pm.FindControl(name);
  if (!control) return false;
  pm.UpdateLayout();
  control->SetFocus();
  // An edit with its own native window gets the key there; other controls share the paint window.
  SendKeyThroughLoop(control->GetNativeWindow() ? control->GetNativeWindow() : pm.GetPaintWindow(), vk);
  return true;
}

bool CUIAutomation::PressFocusedKey(CPaintManagerUI& pm, UINT vk, bool shift) {
  HWND window = pm.GetPaintWindow();
  if (!window) return false;
  HWND focus = ::GetFocus();
  // When focus is outside this window, or nowhere, it is moved to the paint window first. If it
  // still is not there, no key is sent.
  if (focus != window && !IsChild(window, focus)) {
    ::SetFocus(window);
    focus = ::GetFocus();
    if (focus != window && !IsChild(window, focus)) return false;
  }
  if (shift) SetShift(true);
  SendKeyThroughLoop(focus, vk);
  if (shift) SetShift(false);
  return true;
}

bool CUIAutomation::SelectItem(CPaintManagerUI& pm, const std::wstring& name, int index) {
  CControlUI* control = pm.FindControl(name);
  if (!control || !control->IsEnabled()) return false;
  // Combo is checked before List. The index is range-checked here, so an out-of-range request
  // fails without reaching the control.
  if (auto* combo = static_cast<CComboUI*>(control->GetInterface(L"Combo"))) {
    if (index < 0 || index >= combo->GetCount()) return false;
    return combo->SelectItem(index, false, true);
  }
  if (auto* list = static_cast<CListUI*>(control->GetInterface(L"List"))) {
    if (index < 0 || index >= list->GetCount()) return false;
    return list->SelectItem(index, false, true);
  }
  return false;
}

bool CUIAutomation::ActivateItem(CPaintManagerUI& pm, const std::wstring& name, int index) {
  CControlUI* control = pm.FindControl(name);
  auto* list = control ? static_cast<CListUI*>(control->GetInterface(L"List")) : nullptr;
  if (!list || index < 0 || index >= list->GetCount()) return false;
  // The row is selected first, as a double click would select it. The selection result is ignored
  // and only ActivateItem's answer is returned.
  list->SelectItem(index, false, true);
  return list->ActivateItem(index);
}

bool CUIAutomation::ClickLink(CPaintManagerUI& pm, const std::wstring& name, int row, int link) {
  CControlUI* control = pm.FindControl(name);
  if (!control || !control->IsVisible() || !control->IsEnabled()) return false;
  // A list checks row and link itself. For a label, only the link index is checked here, and the
  // "link" notification is sent directly.
  if (auto* list = static_cast<CListUI*>(control->GetInterface(L"List"))) return list->ClickLink(row, link);
  if (auto* label = static_cast<CLabelUI*>(control->GetInterface(L"Label"))) {
    if (link < 0 || link >= label->GetLinkCount()) return false;
    pm.SendNotify(label, L"link", static_cast<WPARAM>(link));
    return true;
  }
  return false;
}

std::wstring CUIAutomation::GetText(CPaintManagerUI& pm, const std::wstring& name) {
  CControlUI* control = pm.FindControl(name);
  return control ? control->GetText() : std::wstring();
}

bool CUIAutomation::IsVisible(CPaintManagerUI& pm, const std::wstring& name) {
  CControlUI* control = pm.FindControl(name);
  return control && control->IsVisible();
}

bool CUIAutomation::IsEnabled(CPaintManagerUI& pm, const std::wstring& name) {
  CControlUI* control = pm.FindControl(name);
  return control && control->IsEnabled();
}

bool CUIAutomation::IsSelected(CPaintManagerUI& pm, const std::wstring& name) {
  CControlUI* control = pm.FindControl(name);
  auto* option = control ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
  return option && option->IsSelected();
}

bool CUIAutomation::ScreenCenter(CControlUI* pControl, POINT* pt) {
  if (!pControl || !pControl->GetManager() || !pControl->IsVisible()) return false;
  CPaintManagerUI* pm = pControl->GetManager();
  pm->UpdateLayout();
  RECT rc = pControl->GetPos();
  // An empty or inverted rectangle means the control takes no area, so there is no centre to
  // report.
  if (rc.right <= rc.left || rc.bottom <= rc.top) return false;
  pt->x = (rc.left + rc.right) / 2;
  pt->y = (rc.top + rc.bottom) / 2;
  return ClientToScreen(pm->GetPaintWindow(), pt) != FALSE;
}

void CUIAutomation::Pump(DWORD ms) {
  // GetTickCount64 keeps the deadline free of the 32-bit tick counter's wrap-around.
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A WM_QUIT taken off the queue is posted again, so the caller's own loop still sees it, and
      // pumping stops.
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      if (!CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    // Waits until the deadline or until any input arrives, whichever comes first, then drains the
    // queue again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

}  // namespace DuiLib
