/*
 * Implements the base control. Setters store a field, then either ask the manager to repaint the
 * control's rectangle (Invalidate, for looks and text) or to run a new layout (NeedParentUpdate,
 * for size, padding, visibility and float). SetAttribute fills the same fields from layout
 * attributes, but only its "text" branch asks for anything, through SetText. DoPaint draws in a
 * fixed order, so each later step draws over the earlier ones: background colour, background
 * image, state image, text, border, then the focus mark. Calls to the manager are skipped while no
 * manager is set.
 */
#include "standins/duilib/core/control_win.h"

#include "standins/duilib/core/manager_win.h"
#include "standins/duilib/core/render_win.h"

namespace DuiLib {

CControlUI::CControlUI() = default;
CControlUI::~CControlUI() = default;

LPCWSTR CControlUI::GetClass() const { return L"ControlUI"; }

void* CControlUI::GetInterface(const std::wstring& name) {
  // Only "Control" matches here; any other name gives null, so a caller casting the result has to
  // check it first.
  return name == L"Control" ? this : nullptr;
}

// The third argument is unused by the base control; only the two links are stored.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool) {
  m_pManager = pManager;
  m_pParent = pParent;
}

std::wstring CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(const std::wstring& text) {
  // Equal text returns early, so setting the same text again causes no repaint.
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetVisible(bool bVisible) {
  // Visibility changes the space the control takes, so it asks for a layout rather than a repaint;
  // an unchanged value does nothing.
  if (m_bVisible == bVisible) return;
  m_bVisible = bVisible;
  NeedParentUpdate();
}

// Sets only the ancestor-driven flag that IsVisible combines with m_bVisible; no repaint or layout
// is requested.
void CControlUI::SetInternVisible(bool bVisible) { m_bInternVisible = bVisible; }

void CControlUI::SetEnabled(bool bEnable) {
  if (m_bEnabled == bEnable) return;
  m_bEnabled = bEnable;
  Invalidate();
}

void CControlUI::SetFocus() {
  // The manager keeps the focus, sets m_bFocused and sends the focus events; without a manager
  // nothing happens.
  if (m_pManager) m_pManager->SetFocus(this);
}

void CControlUI::SetFloat(bool bFloat) {
  m_bFloat = bFloat;
  NeedParentUpdate();
}

void CControlUI::SetBkColor(DWORD argb) {
  m_dwBackColor = argb;
  Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
  m_sBkImage = image;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD argb) {
  m_dwBorderColor = argb;
  Invalidate();
}

void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = size;
  Invalidate();
}

void CControlUI::SetBorderRound(SIZE round) {
  m_cxyBorderRound = round;
  Invalidate();
}

void CControlUI::SetPos(RECT rc) {
  // An inverted rectangle is clamped to zero width or height, e.g. {10,0,5,8} becomes {10,0,10,8},
  // so GetWidth and GetHeight stay non-negative. No repaint or layout is asked for here, as this
  // is the second layout pass.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  m_rcItem = rc;
}

void CControlUI::SetFixedWidth(int cx) {
  // The width passes through render::ClampExtent before it is stored; a layout follows because the
  // room the parent allots may change.
  m_cxyFixed.cx = render::ClampExtent(cx);
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  m_cxyFixed.cy = render::ClampExtent(cy);
  NeedParentUpdate();
}

void CControlUI::SetPadding(const RECT& rc) {
  m_rcPadding = render::ClampMargins(rc);
  NeedParentUpdate();
}

// The fixed size is returned whatever room is offered; 0 in a dimension leaves that dimension to
// the parent.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::DoEvent(TEventUI& event) {
  // Wheel events bubble to the parent so an ancestor can scroll; a control without a parent drops
  // them.
  if (event.Type == UIEVENT_SCROLLWHEEL && m_pParent) {
    m_pParent->DoEvent(event);
  } else if (event.Type == UIEVENT_RBUTTONUP && m_pManager && IsEnabled()) {
    // A right-button release on an enabled control becomes an "rclick" notification with wParam
    // set to all bits (-1); a disabled control sends nothing.
    m_pManager->SendNotify(this, L"rclick", static_cast<WPARAM>(-1));
  }
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  // Unknown names are ignored. These branches store fields directly and request no repaint or
  // layout, except "text", which goes through SetText.
  if (name == L"name") m_sName = value;
  else if (name == L"text") SetText(value);
  else if (name == L"tooltip") m_sToolTip = value;
  else if (name == L"userdata") m_sUserData = value;
  else if (name == L"pos") {
    // The float rectangle has its margins clamped, and a positive width or height also becomes the
    // fixed size. For example, {10,20,110,50} gives a fixed size of 100 by 30; an empty extent
    // leaves that dimension of the fixed size unchanged.
    RECT rc = ClampMargins(ParseRect(value));
    m_rcFloat = rc;
    if (rc.right > rc.left) m_cxyFixed.cx = rc.right - rc.left;
    if (rc.bottom > rc.top) m_cxyFixed.cy = rc.bottom - rc.top;
  } else if (name == L"float") m_bFloat = ParseBool(value);
  else if (name == L"width") m_cxyFixed.cx = ParseExtent(value);
  else if (name == L"height") m_cxyFixed.cy = ParseExtent(value);
  else if (name == L"minwidth") m_cxyMin.cx = ParseExtent(value);
  else if (name == L"minheight") m_cxyMin.cy = ParseExtent(value);
  else if (name == L"maxwidth") m_cxyMax.cx = ParseExtent(value);
  else if (name == L"maxheight") m_cxyMax.cy = ParseExtent(value);
  else if (name == L"padding") m_rcPadding = ClampMargins(ParseRect(value));
  else if (name == L"bkcolor") m_dwBackColor = ParseColor(value);
  else if (name == L"bkcolor2") m_dwBackColor2 = ParseColor(value);
  else if (name == L"bordercolor") m_dwBorderColor = ParseColor(value);
  else if (name == L"focusbordercolor") m_dwFocusBorderColor = ParseColor(value);
  else if (name == L"bordersize") m_nBorderSize = ParseInt(value);
  else if (name == L"borderround") m_cxyBorderRound = ParseSize(value);
  else if (name == L"bkimage") m_sBkImage = value;
  else if (name == L"visible") m_bVisible = ParseBool(value);
  else if (name == L"enabled") m_bEnabled = ParseBool(value);
  else if (name == L"mouse") m_bMouseEnabled = ParseBool(value);
}

CControlUI* CControlUI::FindControlAt(POINT pt) {
  // Hidden controls and points outside m_rcItem never hit; a control with mouse input off is not
  // returned either.
  if (!IsVisible() || !PtInRect(&m_rcItem, pt)) return nullptr;
  return m_bMouseEnabled ? this : nullptr;
}

CControlUI* CControlUI::FindControlByName(const std::wstring& name) {
  // The base control has no children, so the search ends here.
  return m_sName == name ? this : nullptr;
}

void CControlUI::Invalidate() {
  // Only the control's own rectangle is repainted, and only while the control is visible.
  if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  if (m_pManager) m_pManager->NeedUpdate();
}

// The base forwards to NeedUpdate, so the manager relays out the whole tree, not just the parent.
void CControlUI::NeedParentUpdate() { NeedUpdate(); }

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  // All painting is skipped when the control's rectangle does not meet the area being painted.
  if (!IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
  PaintFocusMark(hDC);
}

void CControlUI::PaintFocusMark(HDC hDC) {
  // Drawn only for the focused control, while the host window holds the keyboard focus and the
  // manager's focus cues are on.
  if (!m_pManager || !m_pManager->IsFocusMarkShown(this)) return;
  RECT rc = m_rcItem;
  InflateRect(&rc, -1, -1);
  // The mark is inset by one pixel and drawn with a 2-pixel pen; with no border rounding, a 4 by 4
  // corner is used.
  SIZE round = m_cxyBorderRound.cx > 0 ? m_cxyBorderRound : SIZE{4, 4};
  render::DrawBorder(hDC, rc, round, 2, 0xFF1A73E8);
}

void CControlUI::PaintBkColor(HDC hDC) {
  // A colour of 0 means no background; rounded filling is used only when both corner sizes are
  // positive.
  if (m_dwBackColor == 0) return;
  if (m_cxyBorderRound.cx > 0 && m_cxyBorderRound.cy > 0) render::FillRound(hDC, m_rcItem, m_cxyBorderRound, m_dwBackColor);
  else render::FillColor(hDC, m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (!m_sBkImage.empty()) render::DrawImage(hDC, m_rcItem, m_sBkImage);
}

// Empty hooks for controls that draw a state image or text.
void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
  if (m_nBorderSize <= 0) return;
  // The focus border colour is used while focused if one is set, otherwise the normal border
  // colour; a zero size or a zero colour draws nothing.
  DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (color) render::DrawBorder(hDC, m_rcItem, m_cxyBorderRound, m_nBorderSize, color);
}

}  // namespace DuiLib
