// The skeleton every client window shares: a toolkit window with its own paint manager, the
// caption bits cleared, a layout file built and attached, the window registered as notifier,
// and the skin's hit-testing and rounded corners.
#pragma once

#include <string>
#include <vector>

#include "standins/duilib/duilib_win.h"

namespace yy::client {

class CSkinnedWnd : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  DuiLib::CPaintManagerUI& PaintManager() { return m_pm; }
  // The control named `name`, or null.
  DuiLib::CControlUI* Find(const wchar_t* name) const { return m_pm.FindControl(name); }
  void SetText(const wchar_t* name, const std::wstring& text);
  void SetEnabled(const wchar_t* name, bool enabled);
  void SetVisible(const wchar_t* name, bool visible);
  std::wstring Text(const wchar_t* name) const;

  // A modal message box owned by this window (every box goes through the toolkit's one
  // function, which tests hook). `caption` null: the system's default caption.
  int Box(const wchar_t* text, const wchar_t* caption, UINT type = MB_OK);

  // Handlers of the client's windows on the UI thread's stack right now: every window message a
  // skinned window handles counts, and the main window counts its notifications too. A window
  // is never destroyed under one of them (a modal loop runs inside a handler).
  static int HandlersRunning();
  // Posts WM_CLOSE to `window` once no handler is on the stack any more.
  static void CloseWhenNoHandlerRuns(HWND window);

 protected:
  class HandlerScope {
   public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
  };

  // Prepares the frameless styles, builds `layout` (controls the toolkit does not know from
  // `callback`) and registers the window as notifier. False when the layout could not be built.
  bool BuildSkin(const wchar_t* layout, DuiLib::IDialogBuilderCallback* callback = nullptr);
  // Shows `html` link markup in a label.
  void ShowLink(const wchar_t* name, const std::wstring& html);
  // The shared message handling after a window's own: frameless frame, round corners,
  // hit-testing, then the toolkit.
  LRESULT HandleSkinMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

  DuiLib::CPaintManagerUI m_pm;
};

}  // namespace yy::client
