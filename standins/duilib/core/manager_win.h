// CPaintManagerUI: one per window. Owns the control tree of the window, paints it double-buffered,
// turns window messages into control events and notifications, runs the toolkit's timers, and
// keeps the window-level layout values (caption band, size box, round corner, fonts).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standins/duilib/core/base_win.h"

namespace DuiLib {

struct TFontInfo {
  HFONT hFont = nullptr;
  std::wstring sFontName;
  int iSize = 0;
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  TEXTMETRICW tm = {};
};

class UILIB_API CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();  // deletes the attached control tree
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // ---- Process-wide ----
  static void SetInstance(HINSTANCE hInst);
  static HINSTANCE GetInstance();
  // The program's folder, with a trailing backslash.
  static std::wstring GetInstancePath();
  // Folder that layout files and images are read from (trailing backslash added when missing).
  static void SetResourcePath(const std::wstring& path);
  static std::wstring GetResourcePath();
  // Runs the message loop (through every window's pre-message filters) until WM_QUIT.
  static int MessageLoop();
  // The message loop's filter step: true when a toolkit window consumed the message.
  static bool TranslateMessage(const LPMSG pMsg);
  // Forgets a cached image (for example after the file was rewritten).
  static void RemoveImageCache(const std::wstring& image);

  // ---- Window ----
  void Init(HWND hWnd);
  HWND GetPaintWindow() const { return m_hWndPaint; }
  HDC GetPaintDC() const { return m_hDcPaint; }
  POINT GetMousePos() const { return m_ptLastMousePos; }
  SIZE GetClientSize() const;
  SIZE GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy);
  RECT GetSizeBox() const { return m_rcSizeBox; }
  void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
  RECT GetCaptionRect() const { return m_rcCaption; }
  void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy);
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy);
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy);
  void SetWindowBkColor(DWORD argb) { m_dwWindowBkColor = argb; }

  // ---- Fonts (id order = the layout's Font elements) ----
  HFONT AddFont(int id, const std::wstring& name, int size, bool bold, bool underline, bool italic);
  void SetDefaultFont(const std::wstring& name, int size, bool bold, bool underline, bool italic);
  HFONT GetFont(int id);  // the default font when id is unknown or -1
  const TFontInfo* GetFontInfo(HFONT font);
  HFONT GetDefaultFont();
  // The same font underlined (links), created on first use and owned by the manager.
  HFONT GetUnderlineFont(HFONT base);

  // ---- Control tree ----
  // Takes ownership of the root (the previous root is deleted). False for a null root.
  bool AttachDialog(CControlUI* pControl);
  bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  // Stops everything that refers to the controls of the subtree (timers, hover, capture, focus).
  void ReapObjects(CControlUI* pControl);
  CControlUI* GetRoot() const { return m_pRoot; }
  // The first control named `name` (depth-first, list rows excluded), or null.
  CControlUI* FindControl(const std::wstring& name) const;
  // The topmost visible control under the client point, or null.
  CControlUI* FindControl(POINT pt) const;
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* pControl);
  // The controls Tab visits, in layout order: enabled, visible edits, combos, buttons, options
  // and lists (not the rows of lists and combos, not the pages a tab layout hides).
  std::vector<CControlUI*> GetTabStops() const;
  // Whether the control is to draw its keyboard-focus mark: it has the focus, the window has the
  // keyboard, and the keyboard has been used to move the focus (a mouse click hides the mark).
  bool IsFocusMarkShown(const CControlUI* pControl) const;
  // Deletes a removed control once the current message has been handled and no notification is
  // in progress (a handler may open a nested message loop while its sender is still in use).
  void AddDelayedCleanup(CControlUI* pControl);
  // The same for many removed controls in one step (a list's rows): what refers to any of them
  // is stopped in one pass, not once per control.
  void AddDelayedCleanup(const std::vector<CControlUI*>& controls);
  // Whether the control is part of the attached tree (false once removed).
  bool ContainsControl(const CControlUI* pControl) const;
  // False once this manager is destroyed: code that sent a notification checks it before it
  // touches its control again (a handler may destroy the whole window).
  std::shared_ptr<bool> GetAliveToken() const { return m_alive; }

  void NeedUpdate();                 // re-layout before the next paint
  void Invalidate(const RECT& rcItem);
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  // Lays out now if needed (tests and automation read positions without waiting for a paint).
  void UpdateLayout();

  // ---- Notifications ----
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  void SendNotify(CControlUI* pControl, const std::wstring& type, WPARAM wParam = 0, LPARAM lParam = 0);
  void SendNotify(TNotifyUI& msg);

  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
  bool AddMessageFilter(IMessageFilterUI* pFilter);
  bool RemoveMessageFilter(IMessageFilterUI* pFilter);

  // ---- Timers: each tick sends "timer" with wParam = nTimerID, sender = pControl ----
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);

  // ---- Messages ----
  // Sees every message of the window first; when it returns true, lRes is the answer.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // Controls that host a native child window register so that it follows layout and visibility.
  void AddNativeHost(CControlUI* pControl);
  void RemoveNativeHost(CControlUI* pControl);
  // The tree's control that owns the native child window, or null.
  CControlUI* FindNativeHost(HWND hwnd) const;

 private:
  struct TimerInfo {
    CControlUI* pSender;
    UINT nLocalID;
    UINT_PTR uWinTimer;
  };
  void Paint();
  void SyncNativeHosts();
  // Tab and Shift+Tab move the keyboard focus through the enabled, visible inputs in layout order.
  bool MoveFocus(bool backwards);
  void SetHot(CControlUI* pControl, POINT pt);
  void ShowToolTip(CControlUI* pControl, POINT pt);
  void HideToolTip();
  void FlushDelayedCleanup();
  // Stops everything that refers to a control for which `doomed` says so.
  void ReapWhere(const std::function<bool(const CControlUI*)>& doomed);
  bool HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  HWND m_hWndPaint = nullptr;
  HDC m_hDcPaint = nullptr;
  HBITMAP m_hbmBuffer = nullptr;
  SIZE m_szBuffer = {0, 0};
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  CControlUI* m_pLastClick = nullptr;
  CControlUI* m_pLastNativeFocus = nullptr;
  DWORD m_dwLastClickTime = 0;
  POINT m_ptLastClick = {0, 0};
  POINT m_ptLastMousePos = {-1, -1};
  bool m_bMouseTracking = false;
  bool m_bUpdateNeeded = false;
  bool m_bPaintPending = false;
  bool m_bFirstLayout = true;
  bool m_bFocusCues = false;
  HWND m_hwndTooltip = nullptr;
  CControlUI* m_pTooltipOwner = nullptr;
  SIZE m_szInitWindowSize = {0, 0};
  SIZE m_szMinWindow = {0, 0};
  SIZE m_szMaxWindow = {0, 0};
  SIZE m_szRoundCorner = {0, 0};
  RECT m_rcSizeBox = {0, 0, 0, 0};
  RECT m_rcCaption = {0, 0, 0, 0};
  DWORD m_dwWindowBkColor = 0xFFFFFFFF;
  std::vector<INotifyUI*> m_aNotifiers;
  std::vector<IMessageFilterUI*> m_aPreMessageFilters;
  std::vector<IMessageFilterUI*> m_aMessageFilters;
  std::vector<TimerInfo> m_aTimers;
  UINT_PTR m_uNextTimer = 0x5100;
  std::vector<CControlUI*> m_aDelayedCleanup;
  std::vector<CControlUI*> m_aNativeHosts;
  std::map<int, TFontInfo> m_fonts;
  std::map<HFONT, HFONT> m_underlineFonts;
  TFontInfo m_defaultFont;
  std::vector<HFONT> m_retiredFonts;  // replaced by a later layout, deleted with the manager
  std::shared_ptr<bool> m_alive;
  int m_nNotifyDepth = 0;
  bool m_bCleanupDeferred = false;
};

// Remembers a control before it sends a notification; Survived() tells afterwards whether the
// control and its window are still there, so the sender may go on using itself.
class UILIB_API CNotifyGuard {
 public:
  explicit CNotifyGuard(CControlUI* pControl);
  bool Survived() const;

 private:
  CControlUI* m_pControl;
  CPaintManagerUI* m_pManager;
  std::shared_ptr<bool> m_alive;
};

}  // namespace DuiLib
