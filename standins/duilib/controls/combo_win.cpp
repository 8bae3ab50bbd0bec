/*
 * Implements a drop-down list control: CComboUI draws the closed box, keeps the items, the
 * selected index and an optional free text, and on activation creates a CComboDropWnd popup that
 * lists those items. The popup reads the item count, row height and selection from its owner each
 * time it lays out or paints, and keeps only its own hot row and scroll offset. The two objects
 * point at each other, so whichever side closes first clears the other's pointer before the window
 * is destroyed. Choosing a row destroys the popup first and only then calls SelectItem, which may
 * send "itemselect".
 */
#include "standins/duilib/controls/combo_win.h"

#include <algorithm>

#include "standins/duilib/controls/list_win.h"
#include "standins/duilib/core/manager_win.h"
#include "standins/duilib/core/render_win.h"
#include "standins/duilib/core/window_win.h"

namespace DuiLib {
namespace {
// Accent colour: the selected row's text in the popup, and the closed box's border while the popup
// is open.
const DWORD kAccent = 0xFF1A73E8;
const DWORD kBorder = 0xFFD0D4DA;
}  // namespace

// ---- Combo drop-down window ----

class CComboDropWnd : public CWindowWnd {
 public:
  // The owner combo is not owned; Detach or Choose clears it before the combo can go away, and
  // every method checks it for null.
  explicit CComboDropWnd(CComboUI* owner) : m_pOwner(owner) {}
  void Open();
  void Detach() { m_pOwner = nullptr; }

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIComboDrop"; }
  // CS_DROPSHADOW gives the popup a system drop shadow, since it has no frame of its own.
  UINT GetClassStyle() const override { return CS_DROPSHADOW; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND) override;

 private:
  int ItemAt(int y) const;
  void Paint();
  void Choose(int index);
  void EnsureVisible(int index);
  // Full height of all rows in pixels, with no padding; 0 once detached.
  int ContentHeight() const { return m_pOwner ? m_pOwner->GetCount() * m_pOwner->GetDropItemHeight() : 0; }
  int ViewHeight() const {
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    // The padding above and below the rows is taken off, so this is the height the rows can scroll
    // in.
    return rc.bottom - rc.top - 2 * kPad;
  }
  // Empty margin in pixels around the rows; every row coordinate is offset by it.
  static const int kPad = 4;
  CComboUI* m_pOwner;
  // Row under the mouse or keyboard cursor, or -1 for none.
  int m_iHot = -1;
  // How many pixels of the rows are scrolled off the top; kept within 0 and ContentHeight() -
  // ViewHeight().
  int m_nScroll = 0;
  // True while a TME_LEAVE request is pending, so TrackMouseEvent is called only once each time
  // the mouse enters.
  bool m_bTracking = false;
};

// Places the popup 2 px below the combo, at least as wide as the combo. Its height is the rows'
// height capped at the drop box height (200 when that is not positive), plus the padding. Example:
// 10 rows of 28 px is 280, capped to 200, giving 208. If that would pass the bottom of the
// monitor's work area, the popup opens 2 px above the combo instead.
void CComboDropWnd::Open() {
  CPaintManagerUI* pm = m_pOwner->GetManager();
  RECT rc = m_pOwner->GetPos();
  POINT tl = {rc.left, rc.bottom + 2};
  ClientToScreen(pm->GetPaintWindow(), &tl);
  SIZE box = m_pOwner->GetDropBoxSize();
  int width = std::max<int>(rc.right - rc.left, box.cx);
  int maxHeight = box.cy > 0 ? box.cy : 200;
  int height = std::min(ContentHeight(), maxHeight) + 2 * kPad;
  // Even with no items the popup is one row high.
  height = std::max(height, m_pOwner->GetDropItemHeight() + 2 * kPad);
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(pm->GetPaintWindow(), MONITOR_DEFAULTTONEAREST), &mi);
  if (tl.y + height > mi.rcWork.bottom) {
    POINT top = {rc.left, rc.top};
    ClientToScreen(pm->GetPaintWindow(), &top);
    tl.y = top.y - 2 - height;
  }
  // WS_EX_TOOLWINDOW keeps the popup off the taskbar; the paint window is its owner.
  Create(pm->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, tl.x, tl.y, width, height);
  // When creation fails, Activate sees the null HWND and deletes this object.
  if (!m_hWnd) return;
  // Starts with the current selection as the hot row and scrolled into view, so the arrow keys
  // move on from it.
  m_iHot = m_pOwner->GetCurSel();
  EnsureVisible(m_iHot);
  ::ShowWindow(m_hWnd, SW_SHOW);
  // Focus is needed so the keys reach HandleMessage and so losing focus can close the popup.
  SetFocus(m_hWnd);
}

// Maps a client y to a row index, or -1. Example with kPad 4, rows 28 px and scroll 0: y 40 gives
// (40 - 4) / 28 = 1.
int CComboDropWnd::ItemAt(int y) const {
  if (!m_pOwner) return -1;
  int i = (y - kPad + m_nScroll) / m_pOwner->GetDropItemHeight();
  // Integer division truncates toward zero, so y 1 would still give row 0; the y < kPad test rules
  // out the top margin.
  if (y < kPad || i < 0 || i >= m_pOwner->GetCount()) return -1;
  return i;
}

// Scrolls just enough to show the row. Example: rows 28 px, view 192, scroll 0 and index 8: the
// bottom edge (9 * 28 = 252) is past 192, so the scroll becomes 60.
void CComboDropWnd::EnsureVisible(int index) {
  if (!m_pOwner || index < 0) return;
  int h = m_pOwner->GetDropItemHeight(), view = ViewHeight();
  if (index * h < m_nScroll) m_nScroll = index * h;
  else if ((index + 1) * h > m_nScroll + view) m_nScroll = (index + 1) * h - view;
  // The result is then clamped, so a short list never scrolls and a negative range never arises.
  m_nScroll = std::max(0, std::min(m_nScroll, std::max(0, ContentHeight() - view)));
}

// Clears both links before destroying the window, so OnFinalMessage neither notifies the owner nor
// touches it. index -1 only closes the popup.
void CComboDropWnd::Choose(int index) {
  CComboUI* owner = m_pOwner;
  m_pOwner = nullptr;
  if (owner) owner->m_pWindow = nullptr;
  // After this line no member may be used; only the local owner pointer is.
  DestroyWindow(m_hWnd);  // deletes this object (OnFinalMessage)
  if (owner) {
    owner->Invalidate();
    // Selects without taking focus and with the event, so the handler runs after the popup is
    // gone.
    if (index >= 0) owner->SelectItem(index, false, true);
  }
}

// Draws into a memory bitmap and copies it to the screen in one BitBlt, which, with WM_ERASEBKGND
// returning 1, avoids flicker.
void CComboDropWnd::Paint() {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(m_hWnd, &ps);
  RECT client;
  GetClientRect(m_hWnd, &client);
  const int w = client.right, h = client.bottom;
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  render::FillColor(mem, client, 0xFFFFFFFF);
  if (m_pOwner) {
    CPaintManagerUI* pm = m_pOwner->GetManager();
    HFONT font = pm->GetFont(m_pOwner->m_iFont);
    int itemH = m_pOwner->GetDropItemHeight();
    // The clip keeps partly scrolled rows out of the top and bottom padding and off the 1 px
    // border.
    HRGN clip = CreateRectRgn(1, kPad, w - 1, h - kPad);
    SelectClipRgn(mem, clip);
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
      int top = kPad + i * itemH - m_nScroll;
      // Rows wholly outside the client area are skipped.
      if (top + itemH < 0 || top > h) continue;
      RECT row = {kPad, top, w - kPad, top + itemH};
      bool selected = i == m_pOwner->GetCurSel();
      // The hot highlight takes priority over the selected one; the selected row keeps its accent
      // text colour either way.
      if (i == m_iHot) render::FillRound(mem, row, SIZE{6, 6}, 0xFFEEF4FD);
      else if (selected) render::FillRound(mem, row, SIZE{6, 6}, 0xFFE8F0FE);
      RECT text = {row.left + 8, row.top, row.right - 8, row.bottom};
      CControlUI* item = m_pOwner->GetItemAt(i);
      render::DrawPlainText(mem, item ? item->GetText() : std::wstring(), text, selected ? kAccent : 0xFF303133, font,
                            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    }
    SelectClipRgn(mem, nullptr);
    DeleteObject(clip);
    int content = ContentHeight(), view = ViewHeight();
    if (content > view && view > 0) {
      // The scroll thumb is proportional to view / content, but at least 20 px. Example: view 200
      // and content 280 give 200 * 200 / 280 = 142. Its top moves over view - thumb as the scroll
      // goes from 0 to content - view.
      int thumb = std::max(20, view * view / content);
      int top = kPad + (view - thumb) * m_nScroll / std::max(1, content - view);
      render::FillRound(mem, RECT{w - 7, top, w - 3, top + thumb}, SIZE{4, 4}, 0xFFC9CDD3);
    }
  }
  render::DrawBorder(mem, client, SIZE{0, 0}, 1, kBorder);
  BitBlt(hdc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  EndPaint(m_hWnd, &ps);
}

LRESULT CComboDropWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE: {
      if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        TrackMouseEvent(&tme);
        m_bTracking = true;
      }
      // The y coordinate is in the high word of lParam; the cast to short keeps negative values
      // when the mouse is captured.
      int hot = ItemAt(static_cast<short>(HIWORD(lParam)));
      if (hot != m_iHot) {
        m_iHot = hot;
        InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      m_bTracking = false;
      return 0;
    case WM_LBUTTONUP: {
      int i = ItemAt(static_cast<short>(HIWORD(lParam)));
      // A release outside any row leaves the popup open.
      if (i >= 0) Choose(i);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      int delta = static_cast<short>(HIWORD(wParam));
      int step = m_pOwner ? m_pOwner->GetDropItemHeight() * 3 : 30;
      // Three rows per wheel notch. Example: rows 28 px and delta +120 scroll up by 84 px, then
      // the value is clamped to the scroll range.
      m_nScroll = std::max(0, std::min(m_nScroll - delta * step / WHEEL_DELTA, std::max(0, ContentHeight() - ViewHeight())));
      InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    }
    case WM_KEYDOWN:
      if (!m_pOwner) return 0;
      switch (wParam) {
        case VK_UP:
          // With no hot row (-1) both arrow keys land on row 0. On an empty list, Down gives -1.
          m_iHot = std::max(0, m_iHot - 1);
          break;
        case VK_DOWN:
          m_iHot = std::min(m_pOwner->GetCount() - 1, m_iHot + 1);
          break;
        case VK_RETURN:
          // With no hot row, Enter only closes the popup.
          Choose(m_iHot);
          return 0;
        case VK_ESCAPE:
          Choose(-1);
          return 0;
        default:
          return 0;
      }
      EnsureVisible(m_iHot);
      InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
    case WM_ACTIVATEAPP:
      // Deactivating the application closes the popup, but activating it does not. The close is
      // posted rather than done at once, so the window is not destroyed while the focus change is
      // still being processed.
      if (uMsg == WM_ACTIVATEAPP && wParam) break;
      ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      Choose(-1);
      return 0;
    default:
      break;
  }
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Runs when the window is destroyed by any path. The owner is told only if it still points at this
// popup, and the object then deletes itself.
void CComboDropWnd::OnFinalMessage(HWND) {
  if (m_pOwner && m_pOwner->m_pWindow == this) {
    m_pOwner->m_pWindow = nullptr;
    m_pOwner->Invalidate();
  }
  delete this;
}

// ---- CComboUI ----

CComboUI::CComboUI() {
  // Default closed-box height is 30 px, with a 1 px rounded border.
  m_cxyFixed.cy = 30;
  m_nBorderSize = 1;
  m_dwBorderColor = kBorder;
  m_cxyBorderRound = SIZE{6, 6};
}

// Closing here means the popup never keeps a pointer to a freed combo.
CComboUI::~CComboUI() { CloseDropDown(); }

LPCWSTR CComboUI::GetClass() const { return L"ComboUI"; }
void* CComboUI::GetInterface(const std::wstring& name) {
  if (name == L"Combo") return this;
  return CContainerUI::GetInterface(name);
}

// Clears the combo's pointer and detaches the popup before destroying it, so OnFinalMessage
// neither calls back nor invalidates the combo.
void CComboUI::CloseDropDown() {
  if (!m_pWindow) return;
  CComboDropWnd* window = m_pWindow;
  m_pWindow = nullptr;
  window->Detach();
  if (IsWindow(window->GetHWND())) DestroyWindow(window->GetHWND());
}

std::wstring CComboUI::GetText() const {
  // Free text wins over the selection; an empty selection with no free text gives an empty string.
  if (!m_sFreeText.empty() || m_iCurSel < 0) return m_sFreeText;
  CControlUI* item = GetItemAt(m_iCurSel);
  return item ? item->GetText() : std::wstring();
}

// The selection is kept, but GetText shows this text until SelectItem clears it.
void CComboUI::SetText(const std::wstring& text) {
  m_sFreeText = text;
  Invalidate();
}

// Valid indexes are -1 to count - 1. Choosing the current index again returns true without an
// event, unless free text is showing.
bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  if (iIndex < -1 || iIndex >= GetCount()) return false;
  if (iIndex == m_iCurSel && m_sFreeText.empty()) return true;
  int old = m_iCurSel;
  m_iCurSel = iIndex;
  m_sFreeText.clear();
  for (int i = 0; i < GetCount(); ++i) {
    // Items are only added through AddAt, which requires the ListElement interface.
    if (auto* e = static_cast<CListElementUI*>(GetItemAt(i)->GetInterface(L"ListElement"))) e->SetSelectedState(i == iIndex);
  }
  Invalidate();
  if (bTakeFocus) {
    CNotifyGuard guard(this);
    // SetFocus can run handlers that destroy this combo. If the guard reports it did not survive,
    // no member is touched again.
    SetFocus();
    if (!guard.Survived()) return true;
  }
  // Selecting -1 clears the selection but sends no notification. wParam is the new index and
  // lParam the old one.
  if (bTriggerEvent && iIndex >= 0 && m_pManager)
    m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), static_cast<LPARAM>(old));
  return true;
}

// Brings each element's index back in line with its position, and points its owner at this combo,
// after every insertion or removal.
void CComboUI::Reindex() {
  for (int i = 0; i < GetCount(); ++i) {
    if (auto* e = static_cast<CListElementUI*>(GetItemAt(i)->GetInterface(L"ListElement"))) {
      e->SetIndex(i);
      e->SetOwner(this);
    }
  }
}

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

// Rejects null controls, controls without the ListElement interface, and indexes outside 0 to
// count.
bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl || !pControl->GetInterface(L"ListElement")) return false;
  if (iIndex < 0 || iIndex > GetCount()) return false;
  m_items.insert(m_items.begin() + iIndex, pControl);
  pControl->SetManager(m_pManager, this, true);
  // The selected item keeps its selection when a row goes in at or before it. Example: with the
  // selection at 2, inserting at 1 moves it to 3. A selection of -1 is never shifted.
  if (m_iCurSel >= iIndex) ++m_iCurSel;
  Reindex();
  Invalidate();
  return true;
}

bool CComboUI::Remove(CControlUI* pControl) {
  int i = GetItemIndex(pControl);
  return i >= 0 && RemoveAt(i);
}

bool CComboUI::RemoveAt(int iIndex) {
  CControlUI* item = GetItemAt(iIndex);
  if (!item) return false;
  // The popup addresses rows by index, so it is closed before the indexes change.
  CloseDropDown();
  m_items.erase(m_items.begin() + iIndex);
  if (m_iCurSel == iIndex) m_iCurSel = -1;
  else if (m_iCurSel > iIndex) --m_iCurSel;
  // With a manager, deletion is left to its delayed cleanup, so the item can still be in use
  // during the current event.
  if (m_pManager) m_pManager->AddDelayedCleanup(item);
  else delete item;
  Reindex();
  Invalidate();
  return true;
}

void CComboUI::RemoveAll() {
  CloseDropDown();
  std::vector<CControlUI*> items;
  // The list is emptied before any item is released, so nothing during cleanup sees half-freed
  // items.
  items.swap(m_items);
  for (CControlUI* c : items) {
    if (m_pManager) m_pManager->AddDelayedCleanup(c);
    else delete c;
  }
  m_iCurSel = -1;
  m_sFreeText.clear();
  Invalidate();
}

// Toggles the popup: a second activation closes it.
bool CComboUI::Activate() {
  if (!CControlUI::Activate() || !m_pManager || !m_pManager->GetPaintWindow()) return false;
  if (m_pWindow) {
    CloseDropDown();
    return true;
  }
  // m_pWindow is set before Open, so the combo is already marked as dropped while the window is
  // created.
  m_pWindow = new CComboDropWnd(this);
  CComboDropWnd* window = m_pWindow;
  window->Open();
  if (!window->GetHWND()) {
    m_pWindow = nullptr;
    delete window;
    return false;
  }
  Invalidate();
  m_pManager->SendNotify(this, L"dropdown");  // last: the handler may remove the combo
  return true;
}

void CComboUI::SetPos(RECT rc) { CControlUI::SetPos(rc); }

void CComboUI::SetEnabled(bool bEnable) {
  if (!bEnable) CloseDropDown();
  CContainerUI::SetEnabled(bEnable);
}

SIZE CComboUI::EstimateSize(SIZE) { return m_cxyFixed; }

// The box itself never gets focus from a click; a button press only toggles the popup.
void CComboUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) Activate();
      return;
    case UIEVENT_MOUSEENTER:
      m_bHot = true;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_bHot = false;
      Invalidate();
      return;
    case UIEVENT_KEYDOWN:
      if (!IsEnabled()) return;
      // Up and Down change the selection in place, without opening the popup, and stop at the
      // ends. F4 and Space toggle the popup.
      if (event.chKey == VK_DOWN && m_iCurSel + 1 < GetCount()) SelectItem(m_iCurSel + 1);
      else if (event.chKey == VK_UP && m_iCurSel > 0) SelectItem(m_iCurSel - 1);
      else if (event.chKey == VK_F4 || event.chKey == VK_SPACE) Activate();
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  if (!IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  // A background colour of zero means none was set, and white is used.
  DWORD bk = IsEnabled() ? (m_dwBackColor ? m_dwBackColor : 0xFFFFFFFF) : 0xFFF5F6F8;
  render::FillRound(hDC, m_rcItem, m_cxyBorderRound, bk);
  PaintBkImage(hDC);
  RECT text = {m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
               m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
  render::DrawPlainText(hDC, GetText(), text, IsEnabled() ? m_dwTextColor : 0xFFA8ABB2, m_pManager->GetFont(m_iFont),
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
  RECT arrow = {m_rcItem.right - 24, m_rcItem.top, m_rcItem.right - 6, m_rcItem.bottom};
  render::DrawChevronDown(hDC, arrow, IsEnabled() ? 0xFF5F6368 : 0xFFC0C4CC);
  if (m_nBorderSize > 0) {
    // The border is the accent colour while open, a lighter blue on hover, and the set colour
    // otherwise.
    DWORD border = m_pWindow ? kAccent : (m_bHot && IsEnabled() ? 0xFF8AB4F8 : m_dwBorderColor);
    render::DrawBorder(hDC, m_rcItem, m_cxyBorderRound, m_nBorderSize, border);
  }
  PaintFocusMark(hDC);
}

void CComboUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  if (name == L"dropboxsize") m_szDropBox = ParseSize(value);
  else if (name == L"itemheight") m_nItemHeight = std::max(12, ParseInt(value));
  else if (name == L"textpadding") m_rcTextPadding = ParseRect(value);
  else if (name == L"textcolor") m_dwTextColor = ParseColor(value);
  else if (name == L"font" || name == L"itemfont") m_iFont = ParseInt(value);
  else if (name == L"text") m_sFreeText = value;
  else CContainerUI::SetAttribute(name, value);
}

CControlUI* CComboUI::FindControlAt(POINT pt) {
  // Only the combo itself can be hit, so its items never receive mouse events.
  if (!IsVisible() || !PtInRect(&m_rcItem, pt)) return nullptr;
  return m_bMouseEnabled ? this : nullptr;
}

// Items are not searched, so they cannot be found by name through the combo.
CControlUI* CComboUI::FindControlByName(const std::wstring& name) { return m_sName == name ? this : nullptr; }

}  // namespace DuiLib
