/*
 * Implements the container controls. Each container owns its children in m_items and, optionally,
 * a vertical scroll bar, and deletes them directly or through the paint manager's delayed cleanup.
 * SetPos computes the inset content rect and calls the virtual LayoutChildren, which the vertical,
 * horizontal and tab layouts override to place children and report the content height they need.
 * That height sizes the scroll bar's range. The bar's clicks and drags call back into the owner's
 * SetScrollPos, which marks the container for update so SetPos lays the children out again at the
 * new offset.
 */
#include "standins/duilib/core/container_win.h"

#include <algorithm>
#include <climits>

#include "standins/duilib/core/manager_win.h"
#include "standins/duilib/core/render_win.h"

namespace DuiLib {

// ---- CContainerUI ----

CContainerUI::CContainerUI() = default;

// The container owns both its children and its scroll bar, so both are deleted here.
CContainerUI::~CContainerUI() {
  for (CControlUI* c : m_items) delete c;
  delete m_pVerticalScrollBar;
}

LPCWSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

// Callers ask for a named interface instead of using dynamic_cast; unknown names fall through to
// the base control.
void* CContainerUI::GetInterface(const std::wstring& name) {
  if (name == L"Container") return this;
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<size_t>(iIndex)];
}

// Returns the first match, or -1 when the control is not a child.
int CContainerUI::GetItemIndex(CControlUI* pControl) const {
  auto it = std::find(m_items.begin(), m_items.end(), pControl);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, static_cast<int>(m_items.size())); }

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  // An index equal to the count is allowed and appends, so Add is AddAt at the end; a null control
  // or any other out-of-range index is refused without taking ownership.
  if (!pControl || iIndex < 0 || iIndex > static_cast<int>(m_items.size())) return false;
  m_items.insert(m_items.begin() + iIndex, pControl);
  // The new child joins this container's manager and inherits its visibility, so a child added to
  // a hidden container stays hidden.
  pControl->SetManager(m_pManager, this, true);
  pControl->SetInternVisible(IsVisible());
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* pControl) {
  int i = GetItemIndex(pControl);
  return i >= 0 && RemoveAt(i);
}

bool CContainerUI::RemoveAt(int iIndex) {
  CControlUI* c = GetItemAt(iIndex);
  if (!c) return false;
  m_items.erase(m_items.begin() + iIndex);
  // With a manager the control goes to delayed cleanup, because it may still be handling a
  // message; without one it is deleted at once.
  if (m_pManager) m_pManager->AddDelayedCleanup(c);
  else delete c;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  // The list is emptied before any child is released, so nothing reached during cleanup sees
  // half-removed items.
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* c : items) {
    if (m_pManager) m_pManager->AddDelayedCleanup(c);
    else delete c;
  }
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(0);
  NeedUpdate();
}

void CContainerUI::SetInset(const RECT& rc) {
  m_rcInset = rc;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
  m_iChildPadding = padding;
  NeedUpdate();
}

void CContainerUI::EnableScrollBar(bool bEnableVertical) {
  // Enabling is idempotent: a second call keeps the existing bar, and the new bar starts hidden
  // until SetPos finds the content too tall.
  if (bEnableVertical && !m_pVerticalScrollBar) {
    m_pVerticalScrollBar = new CScrollBarUI;
    m_pVerticalScrollBar->SetOwner(this);
    m_pVerticalScrollBar->SetManager(m_pManager, this, false);
    m_pVerticalScrollBar->SetVisible(false);
  } else if (!bEnableVertical && m_pVerticalScrollBar) {
    if (m_pManager) m_pManager->ReapObjects(m_pVerticalScrollBar);
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }
  NeedUpdate();
}

int CContainerUI::GetScrollPos() const { return m_pVerticalScrollBar ? m_pVerticalScrollBar->GetScrollPos() : 0; }
int CContainerUI::GetScrollRange() const { return m_pVerticalScrollBar ? m_pVerticalScrollBar->GetScrollRange() : 0; }

// Without a bar there is nothing to scroll. The bar clamps the value, so NeedUpdate runs only when
// the position really moved; for example LineUp at position 0 does nothing.
void CContainerUI::SetScrollPos(int pos) {
  if (!m_pVerticalScrollBar) return;
  int old = m_pVerticalScrollBar->GetScrollPos();
  m_pVerticalScrollBar->SetScrollPos(pos);
  if (m_pVerticalScrollBar->GetScrollPos() == old) return;
  NeedUpdate();
}

void CContainerUI::LineUp() {
  if (m_pVerticalScrollBar) SetScrollPos(GetScrollPos() - m_pVerticalScrollBar->GetLineSize());
}

void CContainerUI::LineDown() {
  if (m_pVerticalScrollBar) SetScrollPos(GetScrollPos() + m_pVerticalScrollBar->GetLineSize());
}

// The manager is pushed down the whole subtree, including the scroll bar.
void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CControlUI::SetManager(pManager, pParent, bInit);
  for (CControlUI* c : m_items) c->SetManager(pManager, this, bInit);
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
}

void CContainerUI::SetVisible(bool bVisible) {
  // Returns early when unchanged so children are not walked for nothing.
  if (m_bVisible == bVisible) return;
  CControlUI::SetVisible(bVisible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnable) { CControlUI::SetEnabled(bEnable); }

// Example: an item 200 wide with an inset of 5 on each side and a visible bar gives right = 200 -
// 5 - 10 = 185. The clamps keep the rect from inverting when the insets exceed the item.
RECT CContainerUI::ContentRect() const {
  RECT rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= CScrollBarUI::DefaultWidth();
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

// The float position's left and top are offsets from the parent's corner; an estimated extent of 0
// stretches the control to the parent's right or bottom edge.
void CContainerUI::PlaceFloat(CControlUI* pControl, const RECT& rcParent) {
  RECT pos = pControl->GetFloatPos();
  SIZE sz = pControl->EstimateSize(SIZE{rcParent.right - rcParent.left, rcParent.bottom - rcParent.top});
  RECT rc = {rcParent.left + pos.left, rcParent.top + pos.top, 0, 0};
  rc.right = sz.cx > 0 ? rc.left + sz.cx : rcParent.right;
  rc.bottom = sz.cy > 0 ? rc.top + sz.cy : rcParent.bottom;
  pControl->SetPos(rc);
}

// The generic container stacks every non-floating child on the same content rect, inset by its
// padding, and reports the rect's own height as needed.
int CContainerUI::LayoutChildren(RECT rc) {
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      PlaceFloat(c, m_rcItem);
      continue;
    }
    RECT pad = c->GetPadding();
    c->SetPos(RECT{rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom});
  }
  return rc.bottom - rc.top;
}

// The range is how far the content overflows the view; for example needing 500 in a 300 view gives
// range 200 and page 300. Setting the range clamps the current position down when it shrank.
void CContainerUI::ProcessScrollBar(RECT rc, int cyRequired) {
  if (!m_pVerticalScrollBar) return;
  int view = rc.bottom - rc.top;
  int range = std::max(0, cyRequired - view);
  m_pVerticalScrollBar->SetScrollRange(range);
  m_pVerticalScrollBar->SetPageSize(view);
  m_pVerticalScrollBar->SetPos(RECT{m_rcItem.right - m_rcInset.right - CScrollBarUI::DefaultWidth(), rc.top,
                                    m_rcItem.right - m_rcInset.right, rc.bottom});
}

// Children are laid out at the current scroll offset first. If the needed height crosses the view
// height, the bar is shown or hidden, the content rect narrows or widens by the bar width and
// layout runs again, because widths change heights. Hiding also resets the position to 0.
void CContainerUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  if (m_items.empty() && !m_pVerticalScrollBar) return;
  RECT content = ContentRect();
  if (!m_pVerticalScrollBar) {
    LayoutChildren(content);
    return;
  }
  int pos = m_pVerticalScrollBar->GetScrollPos();
  RECT shifted = content;
  OffsetRect(&shifted, 0, -pos);
  int needed = LayoutChildren(shifted);
  bool show = needed > content.bottom - content.top;
  if (show != m_pVerticalScrollBar->IsVisible()) {
    m_pVerticalScrollBar->SetVisible(show);
    content = ContentRect();
    shifted = content;
    if (!show) m_pVerticalScrollBar->SetScrollPos(0);
    OffsetRect(&shifted, 0, -m_pVerticalScrollBar->GetScrollPos());
    needed = LayoutChildren(shifted);
  }
  ProcessScrollBar(content, needed);
  if (m_pVerticalScrollBar->GetScrollPos() != pos) {  // the range shrank: lay out at the clamped position
    shifted = content;
    OffsetRect(&shifted, 0, -m_pVerticalScrollBar->GetScrollPos());
    LayoutChildren(shifted);
  }
}

// Children are clipped to the content rect when a bar exists, so scrolled children do not draw
// over the inset or the bar. SaveDC and RestoreDC undo the clip before the bar and border are
// painted.
void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  if (!IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  if (!m_items.empty()) {
    int saved = SaveDC(hDC);
    RECT clip = m_rcItem;
    if (m_pVerticalScrollBar) clip = ContentRect();
    IntersectClipRect(hDC, clip.left, clip.top, clip.right, clip.bottom);
    for (CControlUI* c : m_items) {
      if (!c->IsVisible()) continue;
      RECT rc = c->GetPos();
      // A child is skipped unless it meets both the dirty rect and the clip.
      if (!IntersectRect(&tmp, &rcPaint, &rc) || !IntersectRect(&tmp, &clip, &rc)) continue;
      c->DoPaint(hDC, rcPaint);
    }
    RestoreDC(hDC, saved);
  }
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
  PaintBorder(hDC);
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL && m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
    // One wheel notch is 120, so each notch scrolls two lines: with line size 30 that is 60
    // pixels, up for positive deltas. Integer division makes deltas below one notch scroll
    // nothing.
    int delta = static_cast<int>(static_cast<short>(event.wParam));
    SetScrollPos(GetScrollPos() - delta / WHEEL_DELTA * m_pVerticalScrollBar->GetLineSize() * 2);
    return;
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"inset") m_rcInset = render::ClampMargins(render::ParseRect(value));
  else if (name == L"childpadding") m_iChildPadding = render::ClampExtent(render::ParseInt(value));
  else if (name == L"vscrollbar") EnableScrollBar(render::ParseBool(value));
  else CControlUI::SetAttribute(name, value);
}

// The bar is tested first. Children are walked last to first so the one painted on top wins, and
// points over the inset or bar area skip the children. The container itself is the hit only when
// it accepts the mouse.
CControlUI* CContainerUI::FindControlAt(POINT pt) {
  if (!IsVisible() || !PtInRect(&m_rcItem, pt)) return nullptr;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
    if (CControlUI* c = m_pVerticalScrollBar->FindControlAt(pt)) return c;
  }
  RECT content = m_pVerticalScrollBar ? ContentRect() : m_rcItem;
  if (PtInRect(&content, pt)) {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      if (CControlUI* c = (*it)->FindControlAt(pt)) return c;
    }
  }
  return m_bMouseEnabled ? this : nullptr;
}

// Depth-first search with the container itself checked before its children.
CControlUI* CContainerUI::FindControlByName(const std::wstring& name) {
  if (m_sName == name) return this;
  for (CControlUI* c : m_items) {
    if (CControlUI* found = c->FindControlByName(name)) return found;
  }
  return nullptr;
}

// ---- Layouts ----

LPCWSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }
void* CVerticalLayoutUI::GetInterface(const std::wstring& name) {
  if (name == L"VerticalLayout") return this;
  return CContainerUI::GetInterface(name);
}

namespace {
struct Slot {
  CControlUI* control;
  SIZE size;
  RECT pad;
};

// Layout sums run in 64 bits and positions are clamped into a range every later addition stays
// inside of.
const long long kCoordLimit = 1LL << 30;
// Clamps a 64-bit value to plus or minus 2^30 so later LONG sums cannot overflow.
LONG Coord(long long v) { return static_cast<LONG>(std::max(-kCoordLimit, std::min(v, kCoordLimit))); }

// The minimum is applied last, so it wins over a smaller maximum: min 50 and max 40 give 50. A
// maximum of 0 means none.
long long ClampWidth(const CControlUI* c, long long w) {
  if (c->GetMaxWidth() > 0) w = std::min<long long>(w, c->GetMaxWidth());
  return std::max<long long>(w, c->GetMinWidth());
}
long long ClampHeight(const CControlUI* c, long long h) {
  if (c->GetMaxHeight() > 0) h = std::min<long long>(h, c->GetMaxHeight());
  return std::max<long long>(h, c->GetMinHeight());
}
// Share `i` of `count` stretching children in `remaining` pixels (the last takes the rest).
long long Share(long long remaining, int count, int left) {
  // Every stretching child but the last gets remaining / count, and the last gets the remainder:
  // 181 over 2 gives 90 then 91. `left` counts the stretching children not yet placed, including
  // this one.
  return left > 1 ? remaining / count : remaining - (remaining / count) * (count - 1);
}
}  // namespace

// First pass: sum fixed heights, padding and child gaps, and count children whose estimated height
// is 0. Second pass: split the rest among those. Example: view 300, one fixed child of 100, two
// stretching children and a padding of 10 give fixed 120, remaining 180 and 90 each.
int CVerticalLayoutUI::LayoutChildren(RECT rc) {
  const long long availW = static_cast<long long>(rc.right) - rc.left, availH = static_cast<long long>(rc.bottom) - rc.top;
  std::vector<Slot> slots;
  long long fixed = 0;
  int adjustable = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      PlaceFloat(c, m_rcItem);
      continue;
    }
    RECT pad = c->GetPadding();
    SIZE sz = c->EstimateSize(SIZE{Coord(availW - pad.left - pad.right), Coord(availH)});
    // A height of 0 marks a stretching child; others are clamped to their min and max before being
    // summed.
    if (sz.cy == 0) ++adjustable;
    else fixed += sz.cy = static_cast<LONG>(ClampHeight(c, sz.cy));
    fixed += static_cast<long long>(pad.top) + pad.bottom;
    slots.push_back(Slot{c, sz, pad});
  }
  if (slots.empty()) return 0;
  fixed += static_cast<long long>(m_iChildPadding) * static_cast<long long>(slots.size() - 1);
  // When fixed content exceeds the view, stretching children get 0 before their minimum is
  // applied.
  const long long remaining = std::max(0LL, availH - fixed);
  long long y = rc.top;
  int adjustableLeft = adjustable;
  for (Slot& s : slots) {
    long long h = s.size.cy;
    if (h == 0) h = ClampHeight(s.control, Share(remaining, adjustable, adjustableLeft--));
    const long long room = availW - s.pad.left - s.pad.right;
    // A fixed width is trimmed to the padded room unless it is wider than the whole view, in which
    // case it is kept. With view 200 and padding 10 each side, 190 becomes 180 but 250 stays 250.
    long long w = s.size.cx > 0 ? (s.size.cx > availW ? s.size.cx : std::min<long long>(s.size.cx, room)) : room;
    w = std::max(0LL, ClampWidth(s.control, w));
    h = std::max(0LL, h);
    const long long left = static_cast<long long>(rc.left) + s.pad.left, top = y + s.pad.top;
    s.control->SetPos(RECT{Coord(left), Coord(top), Coord(left + w), Coord(top + h)});
    y = top + h + s.pad.bottom + m_iChildPadding;
  }
  // The height used, from the top to the last child's bottom padding, with the trailing child gap
  // removed.
  return Coord(y - m_iChildPadding - rc.top);
}

LPCWSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }
void* CHorizontalLayoutUI::GetInterface(const std::wstring& name) {
  if (name == L"HorizontalLayout") return this;
  return CContainerUI::GetInterface(name);
}

// Mirrors the vertical layout on the x axis: widths of 0 share the horizontal remainder, and the
// needed height is the lowest child bottom.
int CHorizontalLayoutUI::LayoutChildren(RECT rc) {
  const long long availW = static_cast<long long>(rc.right) - rc.left, availH = static_cast<long long>(rc.bottom) - rc.top;
  std::vector<Slot> slots;
  long long fixed = 0;
  int adjustable = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      PlaceFloat(c, m_rcItem);
      continue;
    }
    RECT pad = c->GetPadding();
    SIZE sz = c->EstimateSize(SIZE{Coord(availW), Coord(availH - pad.top - pad.bottom)});
    if (sz.cx == 0) ++adjustable;
    else fixed += sz.cx = static_cast<LONG>(ClampWidth(c, sz.cx));
    fixed += static_cast<long long>(pad.left) + pad.right;
    slots.push_back(Slot{c, sz, pad});
  }
  // An empty row reports the full view height, unlike the vertical layout, which reports 0.
  if (slots.empty()) return Coord(availH);
  fixed += static_cast<long long>(m_iChildPadding) * static_cast<long long>(slots.size() - 1);
  const long long remaining = std::max(0LL, availW - fixed);
  long long x = rc.left;
  int adjustableLeft = adjustable;
  long long maxBottom = rc.top;
  for (Slot& s : slots) {
    long long w = s.size.cx;
    if (w == 0) w = ClampWidth(s.control, Share(remaining, adjustable, adjustableLeft--));
    w = std::max(0LL, w);
    const long long room = availH - s.pad.top - s.pad.bottom;
    long long h = std::max(0LL, ClampHeight(s.control, s.size.cy > 0 ? s.size.cy : room));
    // Fixed-height children are centred vertically in the row.
    long long top = static_cast<long long>(rc.top) + s.pad.top;
    // Example: room 40 and a fixed height of 20 move the top down by 10. Children taller than the
    // room are not moved up.
    if (s.size.cy > 0) top += std::max(0LL, (room - h) / 2);
    const long long left = x + s.pad.left;
    s.control->SetPos(RECT{Coord(left), Coord(top), Coord(left + w), Coord(top + h)});
    maxBottom = std::max(maxBottom, top + h + s.pad.bottom);
    x = left + w + s.pad.right + m_iChildPadding;
  }
  return Coord(maxBottom - rc.top);
}

// ---- Tab layout ----

LPCWSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }
void* CTabLayoutUI::GetInterface(const std::wstring& name) {
  if (name == L"TabLayout") return this;
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

// The first child added becomes the selection and is shown; later children are hidden, and
// inserting at or before the selection moves the index up so the same page stays selected.
bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!CContainerUI::AddAt(pControl, iIndex)) return false;
  if (m_iCurSel < 0) {
    m_iCurSel = iIndex;
    pControl->SetVisible(true);
  } else {
    if (iIndex <= m_iCurSel) ++m_iCurSel;
    pControl->SetVisible(false);
  }
  return true;
}

// Resets the selection to -1 before reselecting so SelectItem does not take its early return.
// Example: three pages with page 2 selected; removing it selects page 1.
bool CTabLayoutUI::Remove(CControlUI* pControl) {
  int i = GetItemIndex(pControl);
  if (i < 0) return false;
  if (!CContainerUI::RemoveAt(i)) return false;
  if (i == m_iCurSel) {
    m_iCurSel = -1;
    if (GetCount() > 0) SelectItem(std::min(i, GetCount() - 1));
  } else if (i < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int iIndex) {
  // The early return skips work only when the page is already both current and visible.
  if (iIndex < 0 || iIndex >= GetCount()) return false;
  if (iIndex == m_iCurSel && m_items[static_cast<size_t>(iIndex)]->IsVisible()) return true;
  m_iCurSel = iIndex;
  for (int i = 0; i < GetCount(); ++i) m_items[static_cast<size_t>(i)]->SetVisible(i == iIndex);
  NeedUpdate();
  return true;
}

void CTabLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"selectedid") {
    SelectItem(render::ParseInt(value));  // the builder applies it again once the pages exist
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

// Only the selected, visible page is placed. Reporting the view's own height means the content
// never exceeds the view, so SetPos never shows a bar here.
int CTabLayoutUI::LayoutChildren(RECT rc) {
  int needed = rc.bottom - rc.top;
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = m_items[static_cast<size_t>(i)];
    if (i != m_iCurSel || !c->IsVisible()) continue;
    if (c->IsFloat()) {
      PlaceFloat(c, m_rcItem);
      continue;
    }
    RECT pad = c->GetPadding();
    c->SetPos(RECT{rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom});
  }
  return needed;
}

// ---- Scroll bar ----

namespace {
// A position asked for by a page step or a drag, computed in 64 bits: a list's range reaches
// INT_MAX (the owner clamps it into the range).
int ClampScroll(long long pos) { return static_cast<int>(std::max(0LL, std::min<long long>(pos, INT_MAX))); }
}  // namespace

// The bar's fixed width is DefaultWidth, the same width ContentRect subtracts.
CScrollBarUI::CScrollBarUI() { m_cxyFixed.cx = DefaultWidth(); }

LPCWSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }
void* CScrollBarUI::GetInterface(const std::wstring& name) {
  if (name == L"ScrollBar") return this;
  return CControlUI::GetInterface(name);
}

// Negative ranges become 0, and the position is pulled down into the new range.
void CScrollBarUI::SetScrollRange(int nRange) {
  m_nRange = std::max(0, nRange);
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  Invalidate();
}

void CScrollBarUI::SetScrollPos(int nPos) {
  nPos = std::max(0, std::min(nPos, m_nRange));
  if (nPos == m_nScrollPos) return;
  m_nScrollPos = nPos;
  Invalidate();
}

// The thumb is proportional to page / (page + range), at least 24 pixels and at most the track.
// Example: track 200, page 100 and range 300 give a thumb of 50; at position 150 its top is 150 *
// 150 / 300 = 75 below the track top.
RECT CScrollBarUI::ThumbRect() const {
  RECT rc = m_rcItem;
  int track = rc.bottom - rc.top;
  if (m_nRange <= 0 || track <= 0) return rc;
  int page = std::max(1, m_nPage);
  int thumb = std::max(24, static_cast<int>(static_cast<long long>(track) * page / (static_cast<long long>(page) + m_nRange)));
  thumb = std::min(thumb, track);
  int top = rc.top + static_cast<int>(static_cast<long long>(track - thumb) * m_nScrollPos / m_nRange);
  return RECT{rc.left + 2, top, rc.right - 2, top + thumb};
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  // The owner is reached as a container only if it answers the "Container" interface; otherwise
  // clicks and drags change nothing.
  auto* owner = m_pOwner ? static_cast<CContainerUI*>(m_pOwner->GetInterface(L"Container")) : nullptr;
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      RECT thumb = ThumbRect();
      if (PtInRect(&thumb, event.ptMouse)) {
        m_bDragging = true;
        m_nDragStartY = event.ptMouse.y;
        m_nDragStartPos = m_nScrollPos;
      } else if (owner) {
        const long long page = std::max(m_nLineSize, m_nPage - m_nLineSize);
        owner->SetScrollPos(ClampScroll(m_nScrollPos + (event.ptMouse.y < thumb.top ? -page : page)));
      }
      return;
    }
    case UIEVENT_MOUSEMOVE:
      if (m_bDragging && owner) {
        RECT thumb = ThumbRect();
        int free = (m_rcItem.bottom - m_rcItem.top) - (thumb.bottom - thumb.top);
        if (free > 0) {
          int delta = event.ptMouse.y - m_nDragStartY;
          // The drag maps the free track to the whole range: free 150, range 300 and a 15-pixel
          // move scroll by 30 from the position at the press.
          owner->SetScrollPos(ClampScroll(m_nDragStartPos + static_cast<long long>(delta) * m_nRange / free));
        }
      }
      return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_CAPTURELOST:
    case UIEVENT_MOUSELEAVE:
      // Leaving the bar while dragging keeps the drag; only button-up or capture loss ends it.
      if (event.Type == UIEVENT_MOUSELEAVE && m_bDragging) return;
      m_bDragging = false;
      m_bHot = false;
      Invalidate();
      return;
    case UIEVENT_MOUSEENTER:
      m_bHot = true;
      Invalidate();
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  // Nothing is drawn when there is no range to scroll.
  if (!IntersectRect(&tmp, &rcPaint, &m_rcItem) || m_nRange <= 0) return;
  RECT thumb = ThumbRect();
  // A second color is used while the bar is hovered or dragged.
  DWORD color = (m_bHot || m_bDragging) ? 0xFFA8ADB5 : 0xFFC9CDD3;
  render::FillRound(hDC, thumb, SIZE{6, 6}, color);
}

}  // namespace DuiLib
