/*
 * Gives every toolkit window a Win32 window with a C++ object behind it, plus the message-box hook
 * and the helpers shared by frameless skinned windows. Create passes `this` as the creation
 * parameter; __WndProc stores it in GWLP_USERDATA on WM_NCCREATE and from then on hands each
 * message to the virtual HandleMessage. ShowModal points m_pModalResult at its own local, and
 * __WndProc writes the WM_CLOSE code there. WM_NCDESTROY clears the link and resets the modal
 * state, then calls OnFinalMessage last, because that hook may delete the object. The skeleton
 * helpers take the layout's caption, size-box, corner and size limits from a CPaintManagerUI.
 */
#include "standins/duilib/core/window_win.h"

#include <windowsx.h>

#include <cstring>

#include "standins/duilib/core/control_win.h"
#include "standins/duilib/core/manager_win.h"

namespace DuiLib {

// ---- Message boxes ----
namespace {
// Set together by UISetMessageBoxHook; while the hook is non-null, every UIMessageBox call goes to
// it instead of showing a system box.
UIMessageBoxHook g_messageBoxHook = nullptr;
void* g_messageBoxContext = nullptr;
}  // namespace

int UIMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  if (g_messageBoxHook) {
    UIMessageBoxCall call;
    call.owner = owner;
    // Null text and a null caption both become empty strings, so hasCaption is what tells the hook
    // whether a caption was given at all.
    call.text = text ? text : L"";
    call.hasCaption = caption != nullptr;
    call.caption = caption ? caption : L"";
    call.type = type;
    return g_messageBoxHook(call, g_messageBoxContext);
  }
  // The caption is passed as given, so a null caption keeps the system's default title.
  return MessageBoxW(owner, text ? text : L"", caption, type);
}

void UISetMessageBoxHook(UIMessageBoxHook hook, void* context) {
  g_messageBoxHook = hook;
  g_messageBoxContext = context;
}

// ---- CWindowWnd ----

CWindowWnd::CWindowWnd() = default;

// GWLP_USERDATA is cleared before DestroyWindow, so __WndProc finds no object for the destroy
// messages and sends them to DefWindowProcW. Overrides therefore never run on a half-destroyed
// object, and OnFinalMessage is not called on this path.
CWindowWnd::~CWindowWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    DestroyWindow(hwnd);
  }
  DestroyIcons();
}

UINT CWindowWnd::GetClassStyle() const { return CS_DBLCLKS; }

bool CWindowWnd::RegisterWindowClass() {
  HINSTANCE instance = CPaintManagerUI::GetInstance();
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  // A class that is already registered is reused as it is, so the style and procedure of its first
  // registration stay in force.
  if (GetClassInfoExW(instance, GetWindowClassName(), &existing)) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = GetClassStyle();
  wc.lpfnWndProc = CWindowWnd::__WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // With no class brush, the default WM_ERASEBKGND erases nothing; the window paints its whole
  // background itself.
  wc.hbrBackground = nullptr;
  wc.lpszClassName = GetWindowClassName();
  // A registration that happens between the check and this call still counts as success.
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU hMenu) {
  if (!RegisterWindowClass()) return nullptr;
  // On WM_NCCREATE, __WndProc binds this object and sets m_hWnd, before CreateWindowExW returns,
  // so WM_CREATE already reaches HandleMessage. On failure m_hWnd becomes null.
  m_hWnd = CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                           CPaintManagerUI::GetInstance(), this);
  return m_hWnd;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                        HMENU hMenu) {
  // Converts the rect to position and size: {10,20,110,70} gives x 10, y 20, cx 100, cy 50.
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                hMenu);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Any WM_CLOSE overwrites result with its wParam, so a close from the system menu gives 0.
// IDCANCEL is left only when the window is destroyed without a WM_CLOSE.
UINT CWindowWnd::ShowModal() {
  if (!IsWindow(m_hWnd)) return static_cast<UINT>(-1);
  HWND hwnd = m_hWnd;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  UINT result = IDCANCEL;
  m_pModalResult = &result;
  m_bModal = true;
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  if (owner) EnableWindow(owner, FALSE);
  MSG msg;
  bool quit = false;
  int quitCode = 0;
  // GetMessageW returns 0 for WM_QUIT and -1 on error; either one ends the loop, and msg.wParam
  // then holds the quit code.
  while (IsWindow(hwnd)) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    // The toolkit's filter sees each message first; when it returns true, the message is neither
    // translated nor dispatched.
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (owner) {
    EnableWindow(owner, TRUE);
    // The owner gets the focus back when nothing is in the foreground or the modal window is
    // already gone.
    if (GetForegroundWindow() == nullptr || !IsWindow(hwnd)) SetFocus(owner);
  }
  // Members are touched only while the window lives. Once it is destroyed, WM_NCDESTROY has
  // already reset them and OnFinalMessage may have deleted this object, so only locals are used
  // below.
  if (IsWindow(hwnd)) {
    // Ended by a quit message: the window is still there, the object too.
    m_pModalResult = nullptr;
    m_bModal = false;
  }
  // The quit message consumed by this loop is posted again, so the outer message loop also ends
  // with the same code.
  if (quit) PostQuitMessage(quitCode);
  return result;
}

// Posted rather than sent, so Close returns before the window acts on it; nRet travels in wParam.
void CWindowWnd::Close(UINT nRet) {
  if (!IsWindow(m_hWnd)) return;
  ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

// Centres on the owner when it is visible and not minimised, otherwise on the work area of the
// monitor. Right and bottom are clamped before left and top, so an oversized window aligns
// top-left. Example: a 1920-wide area and a 2000-wide window give x = -40, then -80, then 0.
void CWindowWnd::CenterWindow() {
  if (!IsWindow(m_hWnd)) return;
  RECT rcWindow;
  GetWindowRect(m_hWnd, &rcWindow);
  HWND owner = GetWindow(m_hWnd, GW_OWNER);
  RECT rcArea;
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
  rcArea = mi.rcWork;
  RECT rcCenter = rcArea;
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &rcCenter);
  const int w = rcWindow.right - rcWindow.left, h = rcWindow.bottom - rcWindow.top;
  int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
  if (x + w > rcArea.right) x = rcArea.right - w;
  if (y + h > rcArea.bottom) y = rcArea.bottom - h;
  if (x < rcArea.left) x = rcArea.left;
  if (y < rcArea.top) y = rcArea.top;
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
  if (!IsWindow(m_hWnd)) return;
  HINSTANCE instance = CPaintManagerUI::GetInstance();
  HICON big = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  HICON small = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                              LR_DEFAULTCOLOR));
  // The window does not own the icons it is given: replaced ones are destroyed here, the last
  // ones when the window goes.
  if (big) {
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    // The old icon is destroyed only after WM_SETICON has installed its replacement. If a load
    // fails, the old icon stays.
    if (m_hIconBig) DestroyIcon(m_hIconBig);
    m_hIconBig = big;
  }
  if (small) {
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (m_hIconSmall) DestroyIcon(m_hIconSmall);
    m_hIconSmall = small;
  }
}

// Runs from both the destructor and WM_NCDESTROY; nulling the handles makes the second call do
// nothing.
void CWindowWnd::DestroyIcons() {
  if (m_hIconBig) DestroyIcon(m_hIconBig);
  if (m_hIconSmall) DestroyIcon(m_hIconSmall);
  m_hIconBig = m_hIconSmall = nullptr;
}

// The frame is window size minus client size. A 416x339 window with a 400x300 client has frame
// 16x39, so ResizeClient(500, -1) gives a 516x339 window; -1 keeps the current client extent.
void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!IsWindow(m_hWnd)) return;
  RECT client, window;
  if (!GetClientRect(m_hWnd, &client) || !GetWindowRect(m_hWnd, &window)) return;
  // The frame is whatever the window has now (none for skinned windows).
  const int frameX = (window.right - window.left) - client.right;
  const int frameY = (window.bottom - window.top) - client.bottom;
  if (cx == -1) cx = client.right;
  if (cy == -1) cy = client.bottom;
  SetWindowPos(m_hWnd, nullptr, 0, 0, cx + frameX, cy + frameY, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  // WM_NCCREATE is the first message carrying the creation parameters. Messages before it, such as
  // WM_GETMINMAXINFO, find no object and go to DefWindowProcW.
  if (uMsg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    self = static_cast<CWindowWnd*>(cs->lpCreateParams);
    self->m_hWnd = hWnd;
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
  // The code is stored before HandleMessage runs, so it is kept even when the handler destroys the
  // window.
  if (uMsg == WM_CLOSE && self->m_bModal) {
    if (self->m_pModalResult) *self->m_pModalResult = static_cast<UINT>(wParam);
    // Enable the owner before this window goes, so activation returns to it; a window that
    // refuses to close keeps its owner disabled.
    HWND owner = GetWindow(hWnd, GW_OWNER);
    if (owner) EnableWindow(owner, TRUE);
    LRESULT r = self->HandleMessage(uMsg, wParam, lParam);
    // After HandleMessage the window may be gone; IsWindow and the USERDATA check make sure this
    // object is still bound before m_bModal is read. Only a window that refused to close gets its
    // owner disabled again.
    if (owner && IsWindow(hWnd) && GetWindowLongPtrW(hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(self) &&
        self->m_bModal) {
      EnableWindow(owner, FALSE);
    }
    return r;
  }
  // The handler runs first, then USERDATA is cleared so no later message reaches the object.
  // OnFinalMessage comes last because it may delete the object, and nothing touches self after it.
  if (uMsg == WM_NCDESTROY) {
    LRESULT r = self->HandleMessage(uMsg, wParam, lParam);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    self->m_hWnd = nullptr;
    self->m_pModalResult = nullptr;
    self->m_bModal = false;
    self->DestroyIcons();
    self->OnFinalMessage(hWnd);
    return r;
  }
  return self->HandleMessage(uMsg, wParam, lParam);
}

// ---- Skeleton helpers ----

void UIPrepareSkinnedWindow(HWND hwnd) {
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  style &= 0xFF3FFFFF;
  style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  SetWindowLongPtrW(hwnd, GWL_STYLE, style);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // SWP_FRAMECHANGED makes the system recalculate the frame, so the changed style takes effect;
  // the size is taken from the current client rect.
  SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
               SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Example: with a 400x300 client and sizebox 4, point (2,150) gives HTLEFT and (398,2) gives
// HTTOPRIGHT. With caption 0,0,0,30, any y below 30 drags the window unless a ButtonUI lies under
// the point.
LRESULT UIHitTest(CPaintManagerUI& pm, HWND hwnd, LPARAM lParam) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(hwnd, &pt);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (!IsZoomed(hwnd)) {
    RECT box = pm.GetSizeBox();
    const bool top = pt.y < rc.top + box.top, bottom = pt.y >= rc.bottom - box.bottom;
    const bool left = pt.x < rc.left + box.left, right = pt.x >= rc.right - box.right;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  RECT cap = pm.GetCaptionRect();
  // cap.left and cap.right are insets from the client's sides, while cap.top and cap.bottom are
  // absolute y values.
  if (pt.x >= rc.left + cap.left && pt.x < rc.right - cap.right && pt.y >= cap.top && pt.y < cap.bottom) {
    CControlUI* control = pm.FindControl(pt);
    // Only the exact class name "ButtonUI" is excluded, so labels and other controls in the band
    // still drag the window.
    if (!control || wcscmp(control->GetClass(), L"ButtonUI") != 0) return HTCAPTION;
  }
  return HTCLIENT;
}

void UIApplyRoundCorner(CPaintManagerUI& pm, HWND hwnd) {
  SIZE round = pm.GetRoundCorner();
  if (IsIconic(hwnd) || (round.cx == 0 && round.cy == 0)) return;
  RECT rc;
  GetWindowRect(hwnd, &rc);
  OffsetRect(&rc, -rc.left, -rc.top);
  // The +1 is needed because CreateRoundRectRgn leaves out the right and bottom edges; a 400x300
  // window gets region 0,0,401,301.
  HRGN region = CreateRoundRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1, round.cx, round.cy);
  SetWindowRgn(hwnd, region, TRUE);  // the system owns the region from here
}

bool UIHandleFramelessMessage(CPaintManagerUI& pm, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              LRESULT& lResult) {
  switch (uMsg) {
    case WM_NCCALCSIZE:
      // Returning 0 without changing the proposed rect makes the client area equal the window
      // rect.
      lResult = 0;  // the whole window is client area
      return true;
    case WM_NCPAINT:
      lResult = 0;
      return true;
    case WM_NCACTIVATE:
      // When not minimised, TRUE is returned without default processing, so no frame is redrawn.
      // When minimised, false hands the message to the default handling and lResult goes unused.
      lResult = IsIconic(hwnd) ? FALSE : TRUE;  // no frame to repaint
      return !IsIconic(hwnd);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
      GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
      // Maximised position is relative to the monitor's origin, so a maximised window fills the
      // work area. Example: a 40-wide taskbar on the left of a 1920 monitor gives x 40 and width
      // 1880.
      info->ptMaxPosition.x = mi.rcWork.left - mi.rcMonitor.left;
      info->ptMaxPosition.y = mi.rcWork.top - mi.rcMonitor.top;
      info->ptMaxSize.x = mi.rcWork.right - mi.rcWork.left;
      info->ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top;
      SIZE minSize = pm.GetMinInfo(), maxSize = pm.GetMaxInfo();
      // Zero or negative layout values keep the system's own limits.
      if (minSize.cx > 0) info->ptMinTrackSize.x = minSize.cx;
      if (minSize.cy > 0) info->ptMinTrackSize.y = minSize.cy;
      if (maxSize.cx > 0) info->ptMaxTrackSize.x = maxSize.cx;
      if (maxSize.cy > 0) info->ptMaxTrackSize.y = maxSize.cy;
      lResult = 0;
      return true;
    }
    case WM_SIZE:
      // Returns false so the manager and the default handler still receive WM_SIZE.
      UIApplyRoundCorner(pm, hwnd);
      return false;
    case WM_NCHITTEST:
      lResult = UIHitTest(pm, hwnd, lParam);
      return true;
    default:
      return false;
  }
}

}  // namespace DuiLib
