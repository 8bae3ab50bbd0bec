/*
 * Runs one window's control tree. Each CPaintManagerUI owns the root control, fonts, timers, the
 * tooltip and an off-screen paint buffer, and turns window messages into control events and
 * notifications. A process-wide list of managers lets the message loop give each window's
 * pre-message filters and Tab navigation the first look at a message. Layout is lazy: NeedUpdate
 * marks the tree and invalidates the window, and UpdateLayout runs on paint, hit testing and focus
 * moves. Controls leaving the tree are first scrubbed from every pointer the manager keeps, then
 * deleted later from a posted message once no notification is running. A shared alive flag lets
 * loops that call out stop when a handler destroyed the manager.
 */
#include "standins/duilib/core/manager_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "standins/duilib/core/container_win.h"
#include "standins/duilib/core/control_win.h"
#include "standins/duilib/core/render_win.h"
#include "standins/duilib/controls/edit_win.h"

namespace DuiLib {
namespace {

// Posted to a window to delete the controls removed while it handled a message.
const UINT kCleanupMessage = WM_APP + 0x3E00;

// Set by SetInstance; while it is null, GetInstance falls back to the executable's own module.
HINSTANCE g_instance = nullptr;
std::wstring g_resourcePath;
// Managers registered by Init and removed by the destructor. The list is a function-local static,
// so it exists before any manager does.
std::vector<CPaintManagerUI*>& Managers() {
  static std::vector<CPaintManagerUI*> managers;
  return managers;
}

// Walks the parent links up from `control`; a null control is in no subtree.
bool IsInSubtree(const CControlUI* control, const CControlUI* root) {
  for (const CControlUI* c = control; c; c = c->GetParent()) {
    if (c == root) return true;
  }
  return false;
}

TFontInfo MakeFont(const std::wstring& name, int size, bool bold, bool underline, bool italic) {
  TFontInfo info;
  info.sFontName = name;
  info.iSize = size;
  info.bBold = bold;
  info.bUnderline = underline;
  info.bItalic = italic;
  // The negative height asks GDI for a character height of `size` pixels. The metrics are read
  // through the shared measuring DC, and the caller owns info.hFont.
  info.hFont = CreateFontW(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           name.c_str());
  HDC dc = render::MeasureDC();
  HGDIOBJ old = SelectObject(dc, info.hFont);
  GetTextMetricsW(dc, &info.tm);
  SelectObject(dc, old);
  return info;
}

const wchar_t kDefaultFace[] = L"\u5fae\u8f6f\u96c5\u9ed1";  // 微软雅黑

}  // namespace

// m_alive is shared with guards and with the local copies that handlers' callers keep; the
// destructor sets it to false so they can tell the manager is gone.
CPaintManagerUI::CPaintManagerUI() : m_alive(std::make_shared<bool>(true)) {}

CPaintManagerUI::~CPaintManagerUI() {
  *m_alive = false;
  // Unregistered first, so TranslateMessage stops reaching this manager.
  auto& managers = Managers();
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
  for (const TimerInfo& t : m_aTimers) {
    // Timers are killed only while the window still exists.
    if (m_hWndPaint && IsWindow(m_hWndPaint)) ::KillTimer(m_hWndPaint, t.uWinTimer);
  }
  m_aTimers.clear();
  m_aNativeHosts.clear();
  // Cleared before the tree is deleted, so nothing reaches a deleted control through them.
  m_pEventHover = m_pEventClick = m_pFocus = m_pLastClick = m_pTooltipOwner = m_pLastNativeFocus = nullptr;
  delete m_pRoot;
  m_pRoot = nullptr;
  // Controls waiting for delayed cleanup are already off the tree, so deleting the root does not
  // free them.
  for (CControlUI* c : m_aDelayedCleanup) delete c;
  m_aDelayedCleanup.clear();
  if (m_hwndTooltip && IsWindow(m_hwndTooltip)) DestroyWindow(m_hwndTooltip);
  // Every font made here is deleted: those by id, the underlined copies, the default font and the
  // retired fonts.
  for (auto& f : m_fonts) DeleteObject(f.second.hFont);
  for (auto& f : m_underlineFonts) DeleteObject(f.second);
  if (m_defaultFont.hFont) DeleteObject(m_defaultFont.hFont);
  for (HFONT f : m_retiredFonts) DeleteObject(f);
  if (m_hbmBuffer) DeleteObject(m_hbmBuffer);
}

// ---- Process-wide ----

void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_instance = hInst; }

HINSTANCE CPaintManagerUI::GetInstance() {
  return g_instance ? g_instance : GetModuleHandleW(nullptr);
}

std::wstring CPaintManagerUI::GetInstancePath() {
  // Starts at MAX_PATH and doubles while the name fills the whole buffer, which is how truncation
  // shows. The result keeps the trailing slash, e.g. "dir\x.exe" gives "dir\".
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(GetInstance(), &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

void CPaintManagerUI::SetResourcePath(const std::wstring& path) {
  // A trailing backslash is added unless the path is empty or already ends in a slash, so file
  // names can be appended directly.
  g_resourcePath = path;
  if (!g_resourcePath.empty() && g_resourcePath.back() != L'\\' && g_resourcePath.back() != L'/')
    g_resourcePath += L'\\';
}

std::wstring CPaintManagerUI::GetResourcePath() { return g_resourcePath; }

void CPaintManagerUI::RemoveImageCache(const std::wstring& image) { render::ForgetImage(image); }

int CPaintManagerUI::MessageLoop() {
  MSG msg;
  // GetMessageW returns -1 on error and 0 on WM_QUIT, and both end the loop. A message a manager's
  // pre-handler takes is neither translated nor dispatched.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
  if (!pMsg->hwnd) return false;
  // Works on a copy, because a filter may create or destroy managers; each manager is checked
  // against the live list before use.
  std::vector<CPaintManagerUI*> managers = Managers();
  for (CPaintManagerUI* pm : managers) {
    auto& live = Managers();
    if (std::find(live.begin(), live.end(), pm) == live.end()) continue;
    HWND hwnd = pm->GetPaintWindow();
    // Only a manager whose window is the target or one of its ancestors handles the message, so
    // messages for child edits reach their host as well.
    if (!hwnd || (pMsg->hwnd != hwnd && !IsChild(hwnd, pMsg->hwnd))) continue;
    LRESULT lRes = 0;
    if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
  }
  return false;
}

// ---- Window ----

void CPaintManagerUI::Init(HWND hWnd) {
  m_hWndPaint = hWnd;
  auto& managers = Managers();
  // Registers this manager once, even if Init runs again.
  if (std::find(managers.begin(), managers.end(), this) == managers.end()) managers.push_back(this);
}

SIZE CPaintManagerUI::GetClientSize() const {
  RECT rc = {0, 0, 0, 0};
  if (m_hWndPaint) GetClientRect(m_hWndPaint, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInitWindowSize = SIZE{cx, cy};
  // The window is resized only before a root is attached; the size is always kept for
  // UpdateLayout's fallback when the client area is empty.
  if (!m_pRoot && m_hWndPaint && cx > 0 && cy > 0) {
    SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }

// ---- Fonts ----

HFONT CPaintManagerUI::AddFont(int id, const std::wstring& name, int size, bool bold, bool underline, bool italic) {
  // A font replaced by a later layout may still be in use (edits hold it): keep it until the end.
  auto it = m_fonts.find(id);
  // The replaced handle is not deleted here but kept until the destructor.
  if (it != m_fonts.end()) m_retiredFonts.push_back(it->second.hFont);
  // An empty name uses the default face, and a size of 0 or less uses 13 pixels.
  TFontInfo info = MakeFont(name.empty() ? kDefaultFace : name, size > 0 ? size : 13, bold, underline, italic);
  m_fonts[id] = info;
  return info.hFont;
}

void CPaintManagerUI::SetDefaultFont(const std::wstring& name, int size, bool bold, bool underline, bool italic) {
  if (m_defaultFont.hFont) m_retiredFonts.push_back(m_defaultFont.hFont);
  m_defaultFont = MakeFont(name.empty() ? kDefaultFace : name, size > 0 ? size : 13, bold, underline, italic);
}

HFONT CPaintManagerUI::GetDefaultFont() {
  // The default font is made on first use.
  if (!m_defaultFont.hFont) SetDefaultFont(kDefaultFace, 13, false, false, false);
  return m_defaultFont.hFont;
}

HFONT CPaintManagerUI::GetFont(int id) {
  auto it = m_fonts.find(id);
  // An unknown id falls back to the default font.
  return it != m_fonts.end() ? it->second.hFont : GetDefaultFont();
}

const TFontInfo* CPaintManagerUI::GetFontInfo(HFONT font) {
  // Unknown fonts also map to the default font's info, so the result is never null.
  if (font == GetDefaultFont()) return &m_defaultFont;
  for (auto& f : m_fonts) {
    if (f.second.hFont == font) return &f.second;
  }
  return &m_defaultFont;
}

HFONT CPaintManagerUI::GetUnderlineFont(HFONT base) {
  // An underlined copy is made once per base font and cached; the copies are deleted with the
  // manager.
  auto it = m_underlineFonts.find(base);
  if (it != m_underlineFonts.end()) return it->second;
  LOGFONTW lf = {};
  GetObjectW(base, sizeof lf, &lf);
  lf.lfUnderline = TRUE;
  HFONT font = CreateFontIndirectW(&lf);
  m_underlineFonts[base] = font;
  return font;
}

// ---- Control tree ----

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  if (!pControl) return false;
  // Replacing the root scrubs and deletes the old tree first; attaching the same root again only
  // initialises it again.
  if (m_pRoot && m_pRoot != pControl) {
    ReapObjects(m_pRoot);
    delete m_pRoot;
  }
  m_pRoot = pControl;
  // Makes the next Paint send "windowinit" after laying out.
  m_bFirstLayout = true;
  InitControls(pControl);
  NeedUpdate();
  return true;
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (!pControl) return false;
  // Keeps the control's current parent when no parent is given.
  pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
  return true;
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (!pControl) return;
  // Scrubs every reference to pControl or to any control below it.
  ReapWhere([pControl](const CControlUI* c) { return IsInSubtree(c, pControl); });
}

void CPaintManagerUI::ReapWhere(const std::function<bool(const CControlUI*)>& doomed) {
  // Drops every reference the predicate marks: timers are killed, the hover, click and focus
  // pointers are nulled, the tooltip is hidden, and native windows are hidden and unregistered.
  // The controls themselves are not deleted.
  for (size_t i = 0; i < m_aTimers.size();) {
    if (doomed(m_aTimers[i].pSender)) {
      if (m_hWndPaint) ::KillTimer(m_hWndPaint, m_aTimers[i].uWinTimer);
      m_aTimers.erase(m_aTimers.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (doomed(m_pEventHover)) m_pEventHover = nullptr;
  if (doomed(m_pEventClick)) m_pEventClick = nullptr;
  if (doomed(m_pLastClick)) m_pLastClick = nullptr;
  if (doomed(m_pFocus)) m_pFocus = nullptr;
  if (doomed(m_pLastNativeFocus)) m_pLastNativeFocus = nullptr;
  // HideToolTip also clears m_pTooltipOwner.
  if (doomed(m_pTooltipOwner)) HideToolTip();
  for (size_t i = 0; i < m_aNativeHosts.size();) {
    if (doomed(m_aNativeHosts[i])) {
      if (HWND w = m_aNativeHosts[i]->GetNativeWindow()) ShowWindow(w, SW_HIDE);
      m_aNativeHosts.erase(m_aNativeHosts.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const {
  // An empty name matches nothing, not even unnamed controls.
  if (!m_pRoot || name.empty()) return nullptr;
  return m_pRoot->FindControlByName(name);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  // Lays out first so that hit testing sees current positions; this is why the const_cast is
  // needed.
  const_cast<CPaintManagerUI*>(this)->UpdateLayout();
  if (!m_pRoot) return nullptr;
  return m_pRoot->FindControlAt(pt);
}

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
  // Setting the already focused control again only gives its native window the keyboard focus
  // back.
  if (pControl == m_pFocus) {
    if (pControl && pControl->GetNativeWindow()) ::SetFocus(pControl->GetNativeWindow());
    return;
  }
  CControlUI* old = m_pFocus;
  // m_pFocus changes before either event, so both handlers already see the new focus.
  m_pFocus = pControl;
  if (old) {
    old->m_bFocused = false;
    old->Invalidate();
    TEventUI event;
    event.Type = UIEVENT_KILLFOCUS;
    event.pSender = old;
    event.dwTimestamp = GetTickCount();
    old->DoEvent(event);
  }
  if (pControl) {
    pControl->m_bFocused = true;
    pControl->Invalidate();
    // For a drawn control the host window takes the keyboard focus, so key messages reach the
    // WM_KEYDOWN branch below.
    if (pControl->GetNativeWindow()) ::SetFocus(pControl->GetNativeWindow());
    else if (m_hWndPaint && ::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
    TEventUI event;
    event.Type = UIEVENT_SETFOCUS;
    event.pSender = pControl;
    event.dwTimestamp = GetTickCount();
    pControl->DoEvent(event);
  }
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  if (!pControl) return;
  // References are scrubbed at once, but deletion waits for the posted message, so a control can
  // be removed from inside its own handler.
  ReapObjects(pControl);
  pControl->m_pParent = nullptr;  // out of the tree: ContainsControl says so from now on
  m_aDelayedCleanup.push_back(pControl);
  // Only the first queued control posts the message; FlushDelayedCleanup empties the whole list.
  if (m_hWndPaint && m_aDelayedCleanup.size() == 1) ::PostMessageW(m_hWndPaint, kCleanupMessage, 0, 0);
}

void CPaintManagerUI::AddDelayedCleanup(const std::vector<CControlUI*>& controls) {
  const bool wasEmpty = m_aDelayedCleanup.empty();
  // Out of the tree first: a control that something still refers to then has one of these at
  // the top of its branch. Only controls off the tree are looked for among them.
  for (CControlUI* c : controls) {
    if (c) c->m_pParent = nullptr;
  }
  ReapWhere([this, &controls](const CControlUI* c) {
    if (!c) return false;
    while (c->GetParent()) c = c->GetParent();
    // A reference is doomed when the top of its branch is one of these controls. Walking up finds
    // controls below them too, without visiting each subtree.
    return c != m_pRoot && std::find(controls.begin(), controls.end(), c) != controls.end();
  });
  for (CControlUI* c : controls) {
    if (c) m_aDelayedCleanup.push_back(c);
  }
  // Posts only when the list went from empty to non-empty.
  if (m_hWndPaint && wasEmpty && !m_aDelayedCleanup.empty()) ::PostMessageW(m_hWndPaint, kCleanupMessage, 0, 0);
}

bool CPaintManagerUI::ContainsControl(const CControlUI* pControl) const {
  if (!pControl || !m_pRoot) return false;
  const CControlUI* top = pControl;
  while (top->GetParent()) top = top->GetParent();
  return top == m_pRoot;
}

void CPaintManagerUI::FlushDelayedCleanup() {
  // While SendNotify is on the stack, deletion waits; the outermost SendNotify posts the message
  // again when it ends.
  if (m_nNotifyDepth > 0) {
    // A nested message loop inside a handler: the sender further up the stack still runs.
    m_bCleanupDeferred = true;
    return;
  }
  m_bCleanupDeferred = false;
  std::vector<CControlUI*> doomed;
  // The list is swapped out first, so controls queued by the deletions go to a fresh list.
  doomed.swap(m_aDelayedCleanup);
  for (CControlUI* c : doomed) delete c;
}

void CPaintManagerUI::NeedUpdate() {
  m_bUpdateNeeded = true;
  // m_bPaintPending keeps at most one full-window invalidate outstanding until Paint clears it.
  if (m_hWndPaint && !m_bPaintPending) {
    m_bPaintPending = true;
    InvalidateRect(m_hWndPaint, nullptr, FALSE);
  }
}

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
  // While a full repaint is pending, partial invalidates add nothing; empty rectangles are
  // ignored.
  if (!m_hWndPaint || m_bPaintPending) return;
  if (rcItem.right <= rcItem.left || rcItem.bottom <= rcItem.top) return;
  InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

void CPaintManagerUI::UpdateLayout() {
  bool laidOut = false;
  // Up to three passes, because positioning can set m_bUpdateNeeded again; a tree still marked
  // after three passes waits for the next call.
  for (int pass = 0; pass < 3 && m_pRoot && m_bUpdateNeeded; ++pass) {
    RECT rc = {0, 0, 0, 0};
    if (m_hWndPaint) GetClientRect(m_hWndPaint, &rc);
    // An empty client area falls back to the initial size; when none is set, layout is put off and
    // the tree stays marked.
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
      if (m_szInitWindowSize.cx > 0) rc = RECT{0, 0, m_szInitWindowSize.cx, m_szInitWindowSize.cy};
      else break;
    }
    m_bUpdateNeeded = false;
    m_pRoot->SetPos(rc);
    laidOut = true;
  }
  // Native windows only move when a layout pass ran (this runs on every mouse move and paint).
  if (laidOut) SyncNativeHosts();
}

void CPaintManagerUI::SyncNativeHosts() {
  // Iterates a copy, so a host that adds or removes hosts while syncing does not disturb the loop.
  std::vector<CControlUI*> hosts = m_aNativeHosts;
  for (CControlUI* host : hosts) host->SyncNativeWindow();
}

void CPaintManagerUI::AddNativeHost(CControlUI* pControl) {
  // Each host is kept once.
  if (std::find(m_aNativeHosts.begin(), m_aNativeHosts.end(), pControl) == m_aNativeHosts.end())
    m_aNativeHosts.push_back(pControl);
}

void CPaintManagerUI::RemoveNativeHost(CControlUI* pControl) {
  m_aNativeHosts.erase(std::remove(m_aNativeHosts.begin(), m_aNativeHosts.end(), pControl), m_aNativeHosts.end());
}

CControlUI* CPaintManagerUI::FindNativeHost(HWND hwnd) const {
  for (CControlUI* host : m_aNativeHosts) {
    if (host->GetNativeWindow() == hwnd) return host;
  }
  return nullptr;
}

// ---- Notifications and filters ----

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
  // Null and already registered notifiers are refused with false.
  if (!pNotifier || std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier) != m_aNotifiers.end())
    return false;
  m_aNotifiers.push_back(pNotifier);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
  auto it = std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier);
  if (it == m_aNotifiers.end()) return false;
  m_aNotifiers.erase(it);
  return true;
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, const std::wstring& type, WPARAM wParam, LPARAM lParam) {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = pControl;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg) {
  msg.dwTimestamp = GetTickCount();
  msg.ptMouse = m_ptLastMousePos;
  // The alive flag and the notifier list are copied, because a notifier may remove others or
  // destroy the manager. A removed notifier is skipped, and a destroyed manager stops the loop
  // without touching members.
  std::shared_ptr<bool> alive = m_alive;
  std::vector<INotifyUI*> notifiers = m_aNotifiers;
  // Counts nested notifications; delayed cleanup waits until the count falls back to 0.
  ++m_nNotifyDepth;
  for (INotifyUI* n : notifiers) {
    if (!*alive) return;
    if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) == m_aNotifiers.end()) continue;
    n->Notify(msg);
  }
  if (!*alive) return;
  // The outermost call posts again the cleanup that FlushDelayedCleanup put off.
  if (--m_nNotifyDepth == 0 && m_bCleanupDeferred && m_hWndPaint) {
    m_bCleanupDeferred = false;
    ::PostMessageW(m_hWndPaint, kCleanupMessage, 0, 0);
  }
}

// The control's manager and its alive flag are captured at construction, before any handler runs.
CNotifyGuard::CNotifyGuard(CControlUI* pControl)
    : m_pControl(pControl),
      m_pManager(pControl ? pControl->GetManager() : nullptr),
      m_alive(m_pManager ? m_pManager->GetAliveToken() : nullptr) {}

bool CNotifyGuard::Survived() const {
  // True when the manager still exists and the control is still in its tree, i.e. the handler
  // neither destroyed the window nor removed the control.
  return m_alive && *m_alive && m_pManager->ContainsControl(m_pControl);
}

template <typename T>
static bool AddUnique(std::vector<T*>& v, T* p) {
  if (!p || std::find(v.begin(), v.end(), p) != v.end()) return false;
  v.push_back(p);
  return true;
}
template <typename T>
static bool RemoveOne(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* p) { return AddUnique(m_aPreMessageFilters, p); }
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* p) { return RemoveOne(m_aPreMessageFilters, p); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* p) { return AddUnique(m_aMessageFilters, p); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* p) { return RemoveOne(m_aMessageFilters, p); }

// ---- Timers ----

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
  if (!pControl || !m_hWndPaint) return false;
  for (TimerInfo& t : m_aTimers) {
    // A timer already set for this control and local id is restarted with the new interval under
    // its existing Windows id.
    if (t.pSender == pControl && t.nLocalID == nTimerID) {
      return ::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, nullptr) != 0;
    }
  }
  // Each new timer takes a fresh Windows id from a running counter, so equal local ids of
  // different controls never collide.
  UINT_PTR id = m_uNextTimer++;
  if (!::SetTimer(m_hWndPaint, id, uElapse, nullptr)) return false;
  m_aTimers.push_back(TimerInfo{pControl, nTimerID, id});
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  for (size_t i = 0; i < m_aTimers.size(); ++i) {
    if (m_aTimers[i].pSender == pControl && m_aTimers[i].nLocalID == nTimerID) {
      if (m_hWndPaint) ::KillTimer(m_hWndPaint, m_aTimers[i].uWinTimer);
      m_aTimers.erase(m_aTimers.begin() + static_cast<ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  for (size_t i = 0; i < m_aTimers.size();) {
    // Kills every timer of the control, whatever its local id.
    if (m_aTimers[i].pSender == pControl) {
      if (m_hWndPaint) ::KillTimer(m_hWndPaint, m_aTimers[i].uWinTimer);
      m_aTimers.erase(m_aTimers.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// ---- Painting ----

void CPaintManagerUI::Paint() {
  PAINTSTRUCT ps;
  // BeginPaint validates the area; the pending flag is then cleared and layout runs before
  // drawing.
  HDC hdc = BeginPaint(m_hWndPaint, &ps);
  m_bPaintPending = false;
  UpdateLayout();
  RECT client;
  GetClientRect(m_hWndPaint, &client);
  RECT paint = ps.rcPaint;
  if (paint.right > paint.left && paint.bottom > paint.top && client.right > 0 && client.bottom > 0) {
    // Paint off-screen at client coordinates (GDI+ ignores a window origin), clipped to the
    // invalid area, then copy that area once: no flicker.
    if (!m_hbmBuffer || m_szBuffer.cx != client.right || m_szBuffer.cy != client.bottom) {
      // The buffer is kept between paints and remade only when the client size changes.
      if (m_hbmBuffer) DeleteObject(m_hbmBuffer);
      m_hbmBuffer = CreateCompatibleBitmap(hdc, client.right, client.bottom);
      m_szBuffer = SIZE{client.right, client.bottom};
    }
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ oldBitmap = SelectObject(mem, m_hbmBuffer);
    IntersectClipRect(mem, paint.left, paint.top, paint.right, paint.bottom);
    // The invalid area is filled with the window colour, with the top byte forced on so the fill
    // is opaque.
    render::FillColor(mem, paint, m_dwWindowBkColor | 0xFF000000);
    // m_hDcPaint points at the buffer DC only while the tree paints.
    m_hDcPaint = mem;
    if (m_pRoot) m_pRoot->DoPaint(mem, paint);
    m_hDcPaint = nullptr;
    BitBlt(hdc, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top, mem, paint.left, paint.top,
           SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
  }
  EndPaint(m_hWndPaint, &ps);
  // "windowinit" is sent once, after the first paint that follows AttachDialog and after EndPaint.
  if (m_bFirstLayout && m_pRoot) {
    m_bFirstLayout = false;
    SendNotify(m_pRoot, L"windowinit");
  }
}

// ---- Tooltips ----

void CPaintManagerUI::ShowToolTip(CControlUI* pControl, POINT pt) {
  std::wstring text = pControl->GetToolTipAt(pt);
  // The text comes from the control for that point; an empty text shows nothing and leaves the
  // owner unchanged.
  if (text.empty()) return;
  // Created on first use with a single tracking tool, id 1, whose text and position are updated
  // for each show.
  if (!m_hwndTooltip) {
    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&icc);
    m_hwndTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint, nullptr,
                                    GetInstance(), nullptr);
    if (!m_hwndTooltip) return;
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = m_hWndPaint;
    ti.uId = 1;
    ti.lpszText = const_cast<LPWSTR>(L"");
    ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, 360);
  }
  TOOLINFOW ti = {};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.hwnd = m_hWndPaint;
  ti.uId = 1;
  ti.lpszText = &text[0];
  ::SendMessageW(m_hwndTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  POINT screen = pt;
  ClientToScreen(m_hWndPaint, &screen);
  ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + 12, screen.y + 20));
  ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  m_pTooltipOwner = pControl;
}

void CPaintManagerUI::HideToolTip() {
  // The tip is deactivated only while someone owns it; the owner is cleared either way.
  if (m_hwndTooltip && m_pTooltipOwner) {
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = m_hWndPaint;
    ti.uId = 1;
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  }
  m_pTooltipOwner = nullptr;
}

// ---- Messages ----

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  // The first pre-filter that sets `handled` ends processing with its result; if a filter
  // destroyed the manager, the message counts as handled.
  std::shared_ptr<bool> alive = m_alive;
  std::vector<IMessageFilterUI*> filters = m_aPreMessageFilters;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    if (!*alive) return true;
    if (handled) {
      lRes = r;
      return true;
    }
  }
  // Tab that no filter took moves the focus, and Shift+Tab moves it backwards; with no stops, the
  // key goes on as a normal message.
  if (uMsg == WM_KEYDOWN && wParam == VK_TAB) return MoveFocus(GetKeyState(VK_SHIFT) < 0);
  return false;
}

namespace {
bool IsTabStop(CControlUI* c) {
  // A stop is any control that answers one of these interfaces.
  return c->GetInterface(L"Edit") || c->GetInterface(L"Combo") || c->GetInterface(L"Button") ||
         c->GetInterface(L"List");
}

void CollectTabStops(CControlUI* c, std::vector<CControlUI*>* out) {
  // A hidden or disabled control is skipped together with everything below it.
  if (!c->IsVisible() || !c->IsEnabled()) return;
  if (IsTabStop(c)) {
    out->push_back(c);
    return;  // the rows of a list or combo are not stops of their own
  }
  // The walk ends at non-containers; containers are walked in item order, which is the Tab order.
  auto* box = static_cast<CContainerUI*>(c->GetInterface(L"Container"));
  if (!box) return;
  for (int i = 0; i < box->GetCount(); ++i) CollectTabStops(box->GetItemAt(i), out);
}
}  // namespace

std::vector<CControlUI*> CPaintManagerUI::GetTabStops() const {
  std::vector<CControlUI*> stops;
  if (m_pRoot) CollectTabStops(m_pRoot, &stops);
  return stops;
}

bool CPaintManagerUI::IsFocusMarkShown(const CControlUI* pControl) const {
  // The mark needs focus cues on (set by Tab, cleared by a left click), the control focused, and
  // the host window itself holding keyboard focus.
  return m_bFocusCues && pControl && pControl == m_pFocus && m_hWndPaint && ::GetFocus() == m_hWndPaint;
}

bool CPaintManagerUI::MoveFocus(bool backwards) {
  UpdateLayout();
  std::vector<CControlUI*> stops = GetTabStops();
  if (stops.empty()) return false;
  // The current stop is the host whose native window has keyboard focus, else the drawn focus.
  CControlUI* current = FindNativeHost(::GetFocus());
  if (!current) current = m_pFocus;
  auto at = std::find(stops.begin(), stops.end(), current);
  const size_t count = stops.size();
  size_t next;
  // With no current stop, Tab starts at the first stop and Shift+Tab at the last. Otherwise the
  // position wraps, e.g. with 3 stops Shift+Tab from index 0 gives (0 + 2) % 3 = 2.
  if (at == stops.end()) next = backwards ? count - 1 : 0;
  else next = (static_cast<size_t>(at - stops.begin()) + (backwards ? count - 1 : 1)) % count;
  CControlUI* target = stops[next];
  m_bFocusCues = true;
  if (current && current != target) current->Invalidate();
  target->SetFocus();
  target->Invalidate();
  HWND hwnd = target->GetNativeWindow();
  // A single-line edit reached by Tab gets all its text selected; a multi-line edit keeps its
  // caret.
  if (hwnd && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_MULTILINE)) ::SendMessageW(hwnd, EM_SETSEL, 0, -1);
  return true;
}

void CPaintManagerUI::SetHot(CControlUI* pControl, POINT pt) {
  // Any change of hover hides the tip. The old hover is cleared before its leave event, so that
  // handler sees no stale hover.
  if (pControl == m_pEventHover) return;
  HideToolTip();
  TEventUI event;
  event.ptMouse = pt;
  event.dwTimestamp = GetTickCount();
  if (m_pEventHover) {
    event.Type = UIEVENT_MOUSELEAVE;
    event.pSender = m_pEventHover;
    CControlUI* old = m_pEventHover;
    m_pEventHover = nullptr;
    old->DoEvent(event);
  }
  m_pEventHover = pControl;
  if (pControl) {
    event.Type = UIEVENT_MOUSEENTER;
    event.pSender = pControl;
    pControl->DoEvent(event);
  }
}

bool CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  std::shared_ptr<bool> alive = m_alive;
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  TEventUI event;
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  event.dwTimestamp = GetTickCount();
  event.wKeyState = static_cast<WORD>(wParam);
  switch (uMsg) {
    case WM_MOUSEMOVE: {
      m_ptLastMousePos = pt;
      // Asks Windows, once per entry, for WM_MOUSELEAVE and for WM_MOUSEHOVER after 500 ms. Both
      // reset m_bMouseTracking, so the next move asks again.
      if (!m_bMouseTracking) {
        TRACKMOUSEEVENT tme = {};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE | TME_HOVER;
        tme.hwndTrack = m_hWndPaint;
        tme.dwHoverTime = 500;
        TrackMouseEvent(&tme);
        m_bMouseTracking = true;
      }
      // While a button is held, moves go only to the pressed control and the hover does not
      // change.
      if (m_pEventClick) {
        event.Type = UIEVENT_MOUSEMOVE;
        event.pSender = m_pEventClick;
        m_pEventClick->DoEvent(event);
        return true;
      }
      CControlUI* hot = FindControl(pt);
      if (hot != m_pEventHover) SetHot(hot, pt);
      // Leave or enter handlers may have destroyed the window.
      if (!*alive) return true;
      if (m_pEventHover) {
        event.Type = UIEVENT_MOUSEMOVE;
        event.pSender = m_pEventHover;
        m_pEventHover->DoEvent(event);
      }
      return true;
    }
    case WM_MOUSELEAVE:
      m_bMouseTracking = false;
      HideToolTip();
      // While a button is held, the hover stays on the pressed control.
      if (!m_pEventClick) SetHot(nullptr, pt);
      return true;
    case WM_MOUSEHOVER:
      m_bMouseTracking = false;
      // The tip shows only if the control under the mouse is still the hover control.
      if (m_pEventHover && m_pEventHover == FindControl(pt)) ShowToolTip(m_pEventHover, pt);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      HideToolTip();
      // A click turns focus cues off until the next Tab.
      m_bFocusCues = false;
      m_ptLastMousePos = pt;
      if (::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
      if (!*alive) return true;
      CControlUI* control = FindControl(pt);
      if (!control) return true;
      bool dbl = uMsg == WM_LBUTTONDBLCLK;
      // A second press on the same control counts as a double click when it comes within the
      // double-click time and within half the double-click rectangle each way, even if Windows
      // sent a plain WM_LBUTTONDOWN. After a double click, the next press starts a new pair.
      if (!dbl && control == m_pLastClick && event.dwTimestamp - m_dwLastClickTime <= GetDoubleClickTime() &&
          std::abs(pt.x - m_ptLastClick.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
          std::abs(pt.y - m_ptLastClick.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
        dbl = true;
      }
      m_pLastClick = dbl ? nullptr : control;
      m_dwLastClickTime = event.dwTimestamp;
      m_ptLastClick = pt;
      m_pEventClick = control;
      // Capture keeps mouse messages coming until the release, even outside the window.
      SetCapture(m_hWndPaint);
      control->SetFocus();  // an edit without its native window yet gets one
      // SetFocus may destroy the window or change the pressed control; in either case no press is
      // sent.
      if (!*alive || m_pEventClick != control) return true;
      event.Type = dbl ? UIEVENT_DBLCLICK : UIEVENT_BUTTONDOWN;
      event.pSender = control;
      control->DoEvent(event);
      return true;
    }
    case WM_LBUTTONUP: {
      m_ptLastMousePos = pt;
      CControlUI* control = m_pEventClick;
      // Cleared before the event, so the control's handler sees no pressed control.
      m_pEventClick = nullptr;
      if (GetCapture() == m_hWndPaint) ReleaseCapture();
      if (!*alive || !control) return true;
      event.Type = UIEVENT_BUTTONUP;
      event.pSender = control;
      control->DoEvent(event);
      return true;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      m_ptLastMousePos = pt;
      CControlUI* control = FindControl(pt);
      if (control) {
        event.Type = uMsg == WM_RBUTTONDOWN ? UIEVENT_RBUTTONDOWN : UIEVENT_RBUTTONUP;
        event.pSender = control;
        control->DoEvent(event);
      }
      return true;
    }
    case WM_MOUSEWHEEL: {
      POINT client = pt;
      // Wheel positions arrive in screen coordinates and are converted first. wParam becomes the
      // signed wheel delta, e.g. -120 for one notch toward the user.
      ScreenToClient(m_hWndPaint, &client);
      CControlUI* control = FindControl(client);
      if (!control) return true;
      event.Type = UIEVENT_SCROLLWHEEL;
      event.ptMouse = client;
      event.pSender = control;
      event.wParam = static_cast<WPARAM>(static_cast<short>(HIWORD(wParam)));
      control->DoEvent(event);
      return true;
    }
    default:
      return false;
  }
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (!m_hWndPaint) return false;
  std::shared_ptr<bool> alive = m_alive;
  {
    // Window filters run after the pre-filters and before the manager's own handling.
    std::vector<IMessageFilterUI*> filters = m_aMessageFilters;
    for (IMessageFilterUI* f : filters) {
      bool handled = false;
      LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
      if (!*alive) return true;
      if (handled) {
        lRes = r;
        return true;
      }
    }
  }
  switch (uMsg) {
    case kCleanupMessage:
      FlushDelayedCleanup();
      lRes = 0;
      return true;
    case WM_ERASEBKGND:
      // Erasing is skipped because Paint fills the whole invalid area itself.
      lRes = 1;
      return true;
    case WM_PAINT:
      Paint();
      lRes = 0;
      return true;
    case WM_PRINTCLIENT: {
      // Prints straight to the given DC, unbuffered, over the whole client area.
      UpdateLayout();
      RECT rc;
      GetClientRect(m_hWndPaint, &rc);
      HDC hdc = reinterpret_cast<HDC>(wParam);
      render::FillColor(hdc, rc, m_dwWindowBkColor | 0xFF000000);
      if (m_pRoot) m_pRoot->DoPaint(hdc, rc);
      lRes = 0;
      return true;
    }
    case WM_SIZE:
      // A minimised window keeps its layout; returning false lets default handling see WM_SIZE
      // too.
      if (wParam != SIZE_MINIMIZED) {
        if (m_pRoot) NeedUpdate();
      }
      return false;
    case WM_TIMER:
      for (const TimerInfo& t : m_aTimers) {
        // A Windows timer id maps back to its control and local id, which are sent as a "timer"
        // notification; unknown ids are left to others.
        if (t.uWinTimer == wParam) {
          SendNotify(t.pSender, L"timer", t.nLocalID);
          lRes = 0;
          return true;
        }
      }
      return false;
    case WM_SETCURSOR: {
      // Only the client area is handled; the frame keeps the system cursors.
      if (LOWORD(lParam) != HTCLIENT) return false;
      POINT pt;
      GetCursorPos(&pt);
      ScreenToClient(m_hWndPaint, &pt);
      // During a press, the pressed control decides the cursor.
      CControlUI* control = m_pEventClick ? m_pEventClick : FindControl(pt);
      bool hand = control && control->IsEnabled() && control->WantsHandCursor(pt);
      ::SetCursor(LoadCursorA(nullptr, hand ? IDC_HAND : IDC_ARROW));
      lRes = TRUE;
      return true;
    }
    case WM_KEYDOWN:
      // Key downs go to a drawn focused control, while edits with native windows get theirs from
      // Windows. Returning false lets default processing run as well.
      if (m_pFocus && !m_pFocus->GetNativeWindow()) {
        TEventUI event;
        event.Type = UIEVENT_KEYDOWN;
        event.pSender = m_pFocus;
        event.chKey = static_cast<WCHAR>(wParam);
        event.wParam = wParam;
        event.lParam = lParam;
        event.dwTimestamp = GetTickCount();
        m_pFocus->DoEvent(event);
        if (!*alive) return true;  // a handler destroyed the window
      }
      return false;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      // A hosted edit's colours come from its CEditUI; other child windows are left alone.
      CControlUI* host = FindNativeHost(reinterpret_cast<HWND>(lParam));
      auto* edit = host ? static_cast<CEditUI*>(host->GetInterface(L"Edit")) : nullptr;
      if (!edit) return false;
      lRes = reinterpret_cast<LRESULT>(edit->OnCtlColor(reinterpret_cast<HDC>(wParam)));
      return true;
    }
    case WM_COMMAND: {
      // Commands from native hosts become "textchanged", "setfocus" and "killfocus" notifications;
      // commands from other windows are left to the window.
      CControlUI* host = lParam ? FindNativeHost(reinterpret_cast<HWND>(lParam)) : nullptr;
      if (!host) return false;
      switch (HIWORD(wParam)) {
        case EN_CHANGE:
          SendNotify(host, L"textchanged");
          break;
        case EN_SETFOCUS:
          m_pLastNativeFocus = host;
          host->SyncNativeWindow();  // an edit showing its hint steps back in
          // When an edit takes focus by itself, the drawn focus moves here without going through
          // SetFocus, so ::SetFocus is not called back.
          if (m_pFocus != host) {
            CControlUI* old = m_pFocus;
            m_pFocus = host;
            host->m_bFocused = true;
            if (old) {
              old->m_bFocused = false;
              old->Invalidate();
              TEventUI event;
              event.Type = UIEVENT_KILLFOCUS;
              event.pSender = old;
              old->DoEvent(event);
            }
            host->Invalidate();
            SendNotify(host, L"setfocus");
          }
          break;
        case EN_KILLFOCUS:
          host->Invalidate();
          host->SyncNativeWindow();  // an empty edit with a hint shows the hint again
          // The focus is cleared only if it is still this edit; "killfocus" is sent in any case.
          if (m_pFocus == host) {
            m_pFocus = nullptr;
            host->m_bFocused = false;
          }
          SendNotify(host, L"killfocus");
          break;
        default:
          break;
      }
      lRes = 0;
      return true;
    }
    case WM_ACTIVATE:
      // Coming back to the window gives the keyboard focus back to the edit that had it.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && m_pLastNativeFocus) {
        // Reached only for an activation while not minimised (HIWORD zero). The edit gets the
        // focus only if it is still visible and enabled.
        HWND edit = m_pLastNativeFocus->GetNativeWindow();
        if (edit && IsWindowVisible(edit) && IsWindowEnabled(edit)) {
          ::SetFocus(edit);
          lRes = 0;
          return true;
        }
      }
      return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Repaints so the focus mark, which depends on the host window having focus, appears or
      // disappears.
      if (m_pFocus && !m_pFocus->GetNativeWindow()) m_pFocus->Invalidate();  // the focus mark
      return false;
    case WM_CAPTURECHANGED:
      if (m_pEventClick && reinterpret_cast<HWND>(lParam) != m_hWndPaint) {
        // The press ends without a release (another window took the mouse, a menu opened...).
        CControlUI* control = m_pEventClick;
        m_pEventClick = nullptr;
        TEventUI event;
        event.Type = UIEVENT_CAPTURELOST;
        event.pSender = control;
        event.dwTimestamp = GetTickCount();
        control->DoEvent(event);
        // A capture-lost handler may remove the control or destroy the window. Only a control that
        // survives also gets a mouse leave, with the hover cleared first.
        if (!*alive || !ContainsControl(control)) return false;
        if (m_pEventHover == control) m_pEventHover = nullptr;
        event.Type = UIEVENT_MOUSELEAVE;
        control->DoEvent(event);
      }
      return false;
    default:
      break;
  }
  if (uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST) return HandleMouse(uMsg, wParam, lParam, lRes);
  if (uMsg == WM_MOUSELEAVE || uMsg == WM_MOUSEHOVER) return HandleMouse(uMsg, wParam, lParam, lRes);
  return false;
}

}  // namespace DuiLib
