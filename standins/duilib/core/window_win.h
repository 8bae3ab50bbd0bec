// The window base every toolkit window derives from, and the helpers of the shared skeleton of a
// skinned window (frameless styles, hit-testing, rounded corners).
#pragma once

#include "standins/duilib/core/base_win.h"

namespace DuiLib {

class UILIB_API CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Registers the window class (once) and creates the window. Returns null on failure.
  HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
              HMENU hMenu = nullptr);

  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Runs the window modally: the owner is disabled, messages are pumped (through the toolkit's
  // filters) until the window is destroyed; returns the code given to Close. A quit message
  // arriving meanwhile ends the loop and is posted again for the outer loop.
  UINT ShowModal();
  // Asks the window to close (posted WM_CLOSE); nRet is what ShowModal returns.
  void Close(UINT nRet = IDOK);
  void CenterWindow();
  void SetIcon(UINT nRes);
  // Sizes the window so that its client area is cx x cy.
  void ResizeClient(int cx = -1, int cy = -1);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  // Overridden by each window, in this order: class name, class style, message handler, and the
  // hook run after the window is gone (the object may delete itself there).
  virtual LPCWSTR GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const;
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hWnd);

  static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 private:
  bool RegisterWindowClass();
  void DestroyIcons();
  UINT* m_pModalResult = nullptr;
  HICON m_hIconBig = nullptr;    // loaded by SetIcon, destroyed with the window
  HICON m_hIconSmall = nullptr;
  bool m_bModal = false;
};

// ---- Helpers of the shared skeleton of skinned windows ----

// Clears the caption bits of the style (AND 0xFF3FFFFF), adds WS_CLIPSIBLINGS | WS_CLIPCHILDREN
// and re-applies the frame.
UILIB_API void UIPrepareSkinnedWindow(HWND hwnd);

// WM_NCHITTEST for a skinned window: unless zoomed, the layout's size-box margins give the
// resize-border codes (corners first); the caption band gives HTCAPTION unless the control there
// is a "ButtonUI"; everything else is HTCLIENT. lParam is the message's (screen point).
UILIB_API LRESULT UIHitTest(CPaintManagerUI& pm, HWND hwnd, LPARAM lParam);

// Sets a rounded-rectangle window region of the layout's corner size, unless the window is
// minimised or the layout has no round corner. Call on every WM_SIZE.
UILIB_API void UIApplyRoundCorner(CPaintManagerUI& pm, HWND hwnd);

// The non-client messages of a frameless skinned window (no system frame is drawn, the whole
// window is client area, size limits from the layout). True when handled.
UILIB_API bool UIHandleFramelessMessage(CPaintManagerUI& pm, HWND hwnd, UINT uMsg, WPARAM wParam,
                                       LPARAM lParam, LRESULT& lResult);

}  // namespace DuiLib
