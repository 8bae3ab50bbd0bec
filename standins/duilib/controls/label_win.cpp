/*
 * Label, button and option controls: labels draw plain or HTML text, track the link under the
 * mouse and send "link" on a release over one; buttons add a hot/pushed/captured bitmask driven by
 * mouse events, which picks their text colour, background and image, and send "click" on
 * activation; options add a selected flag, clear other selected options of the same group inside
 * one scope, and draw a built-in check box or radio glyph when no images or colours are set. Each
 * control's look comes from its CurrentTextColor, PaintBkColor and PaintStatusImage overrides, and
 * the public setters call Invalidate.
 */
#include "standins/duilib/controls/label_win.h"

#include <functional>

#include "standins/duilib/core/container_win.h"
#include "standins/duilib/core/html_text.h"
#include "standins/duilib/core/manager_win.h"
#include "standins/duilib/core/render_win.h"

namespace DuiLib {

namespace {
// Fallbacks used when a colour field is 0: 0 means "not set", so fully transparent black can never
// be chosen as a text colour.
const DWORD kTextColor = 0xFF303133;
const DWORD kDisabledTextColor = 0xFFA8ABB2;
const DWORD kAccent = 0xFF1A73E8;
}  // namespace

// ---- CLabelUI ----

CLabelUI::CLabelUI() { m_uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS; }

LPCWSTR CLabelUI::GetClass() const { return L"LabelUI"; }

void* CLabelUI::GetInterface(const std::wstring& name) {
  if (name == L"Label") return this;
  return CControlUI::GetInterface(name);
}

void CLabelUI::SetText(const std::wstring& text) {
  if (m_sText == text) return;
  m_sText = text;
  // Link indices belong to the old text, so the hot link is forgotten.
  m_iHotLink = -1;
  // Only an auto-width label's size depends on its text, so only it needs a new layout.
  if (m_bAutoCalcWidth) NeedUpdate();
  Invalidate();
}

void CLabelUI::SetShowHtml(bool bShowHtml) {
  if (m_bShowHtml == bShowHtml) return;
  m_bShowHtml = bShowHtml;
  Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}

void CLabelUI::SetTextStyle(UINT uStyle) {
  m_uTextStyle = uStyle;
  Invalidate();
}

void CLabelUI::SetTextColor(DWORD argb) {
  m_dwTextColor = argb;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD argb) {
  m_dwDisabledTextColor = argb;
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}

std::wstring CLabelUI::GetLinkContent(int iIndex) const { return html::LinkContent(m_sText, iIndex); }

// Parses the whole text on each call.
int CLabelUI::GetLinkCount() const { return static_cast<int>(html::Parse(m_sText).links.size()); }

// Width is the text's extent in the control's font (tags stripped in HTML mode) plus left and
// right padding plus 1; height stays fixed. Example: 40 px of text with padding 4 and 4 gives 49.
SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  if (!m_bAutoCalcWidth || !m_pManager) return m_cxyFixed;
  HDC dc = render::MeasureDC();
  HGDIOBJ old = SelectObject(dc, m_pManager->GetFont(m_iFont));
  std::wstring text = m_bShowHtml ? html::PlainText(m_sText) : m_sText;
  SIZE sz = {0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
  // Puts back the measuring DC's previous font so the shared DC is left as it was found.
  SelectObject(dc, old);
  return SIZE{sz.cx + m_rcTextPadding.left + m_rcTextPadding.right + 1, m_cxyFixed.cy};
}

// The item rectangle shrunk by the padding; nothing keeps it from inverting when the padding is
// larger than the item.
RECT CLabelUI::TextRect() const {
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.top += m_rcTextPadding.top;
  rc.right -= m_rcTextPadding.right;
  rc.bottom -= m_rcTextPadding.bottom;
  return rc;
}

// Lays the HTML out again on the measuring DC with the same rectangle, font and style that
// painting uses, so piece rectangles match what was drawn; returns the first piece under the point
// that belongs to a link.
int CLabelUI::HitLink(POINT pt) {
  if (!m_bShowHtml || !m_pManager || !PtInRect(&m_rcItem, pt)) return -1;
  html::Text parsed = html::Parse(m_sText);
  if (parsed.links.empty()) return -1;
  std::vector<render::HtmlPiece> pieces;
  render::LayoutHtml(render::MeasureDC(), parsed, TextRect(), m_pManager->GetFont(m_iFont), m_uTextStyle, &pieces);
  for (const render::HtmlPiece& p : pieces) {
    if (p.link >= 0 && PtInRect(&p.rc, pt)) return p.link;
  }
  return -1;
}

DWORD CLabelUI::CurrentTextColor() const {
  // The disabled colour wins over any other state.
  if (!IsEnabled()) return m_dwDisabledTextColor ? m_dwDisabledTextColor : kDisabledTextColor;
  return m_dwTextColor ? m_dwTextColor : kTextColor;
}

void CLabelUI::PaintLabelText(HDC hDC, DWORD color, RECT rc) {
  if (m_sText.empty() || !m_pManager) return;
  HFONT font = m_pManager->GetFont(m_iFont);
  if (!m_bShowHtml) {
    render::DrawPlainText(hDC, m_sText, rc, color, font, m_uTextStyle);
    return;
  }
  html::Text parsed = html::Parse(m_sText);
  std::vector<render::HtmlPiece> pieces;
  render::LayoutHtml(hDC, parsed, rc, font, m_uTextStyle, &pieces);
  // A disabled label draws its links in the plain text colour.
  DWORD link = IsEnabled() ? m_dwLinkColor : color;
  render::DrawHtml(hDC, pieces, font, m_pManager->GetUnderlineFont(font), color, link, m_iHotLink, m_dwLinkHoverColor);
}

void CLabelUI::PaintText(HDC hDC) {
  // Text padding may move the text outside the label (a scrolling announcement): keep it inside.
  int saved = SaveDC(hDC);
  // SaveDC/RestoreDC undo this clip so the controls painted after this one are not clipped.
  IntersectClipRect(hDC, m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom);
  PaintLabelText(hDC, CurrentTextColor(), TextRect());
  RestoreDC(hDC, saved);
}

void CLabelUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_MOUSEENTER: {
      // Disabled labels keep no hot link; repainting happens only when the link under the mouse
      // changes.
      int hot = IsEnabled() ? HitLink(event.ptMouse) : -1;
      if (hot != m_iHotLink) {
        m_iHotLink = hot;
        Invalidate();
      }
      return;
    }
    case UIEVENT_MOUSELEAVE:
      if (m_iHotLink != -1) {
        m_iHotLink = -1;
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP: {
      if (!IsEnabled() || !m_pManager) return;
      int link = HitLink(event.ptMouse);
      // The link's index travels in the notification's WPARAM.
      if (link >= 0) m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(link));
      return;
    }
    default:
      // Events handled above are not passed to the base class.
      CControlUI::DoEvent(event);
  }
}

bool CLabelUI::WantsHandCursor(POINT pt) { return HitLink(pt) >= 0; }

// Attributes write the fields directly and do not invalidate; unknown names fall through to the
// base control.
void CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  if (name == L"align") m_uTextStyle = ParseAlign(value, m_uTextStyle);
  else if (name == L"valign") m_uTextStyle = ParseVAlign(value, m_uTextStyle);
  else if (name == L"endellipsis") {
    if (ParseBool(value)) m_uTextStyle |= DT_END_ELLIPSIS;
    else m_uTextStyle &= ~static_cast<UINT>(DT_END_ELLIPSIS);
  } else if (name == L"wordbreak" || name == L"multiline") {
    // Turning multiline on drops the single-line and ellipsis flags; turning it off restores
    // single-line but not the ellipsis.
    if (ParseBool(value)) {
      m_uTextStyle &= ~static_cast<UINT>(DT_SINGLELINE | DT_END_ELLIPSIS);
      m_uTextStyle |= DT_WORDBREAK;
    } else {
      m_uTextStyle &= ~static_cast<UINT>(DT_WORDBREAK);
      m_uTextStyle |= DT_SINGLELINE;
    }
  } else if (name == L"textcolor") m_dwTextColor = ParseColor(value);
  else if (name == L"disabledtextcolor") m_dwDisabledTextColor = ParseColor(value);
  else if (name == L"linkcolor") m_dwLinkColor = ParseColor(value);
  else if (name == L"linkhovercolor") m_dwLinkHoverColor = ParseColor(value);
  else if (name == L"font") m_iFont = ParseInt(value);
  else if (name == L"textpadding") m_rcTextPadding = ParseRect(value);
  else if (name == L"showhtml") m_bShowHtml = ParseBool(value);
  else if (name == L"autocalcwidth") m_bAutoCalcWidth = ParseBool(value);
  else CControlUI::SetAttribute(name, value);
}

// ---- CButtonUI ----

CButtonUI::CButtonUI() { m_uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS; }

LPCWSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(const std::wstring& name) {
  if (name == L"Button") return this;
  return CLabelUI::GetInterface(name);
}

// "click" is sent only when the base Activate returns true.
bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, L"click");
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  // Disabling clears hot, pushed and captured, so a re-enabled button does not show a stale state.
  if (!bEnable) m_uButtonState = 0;
  CLabelUI::SetEnabled(bEnable);
}

void CButtonUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // Press or double click inside an enabled button pushes and captures it.
      if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
        m_uButtonState |= kPushed | kCaptured;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // While captured, leaving the item shows the button released and coming back shows it pushed
      // again; the label still gets the event for link tracking.
      if (m_uButtonState & kCaptured) {
        bool inside = PtInRect(&m_rcItem, event.ptMouse) != FALSE;
        UINT state = inside ? (m_uButtonState | kPushed) : (m_uButtonState & ~kPushed);
        if (state != m_uButtonState) {
          m_uButtonState = state;
          Invalidate();
        }
      }
      CLabelUI::DoEvent(event);
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & kCaptured) {
        // Activation needs the release to happen inside the item; releasing outside only ends the
        // capture.
        bool inside = PtInRect(&m_rcItem, event.ptMouse) != FALSE;
        m_uButtonState &= ~(kPushed | kCaptured);
        Invalidate();
        if (inside) Activate();  // last: the handler may remove this control
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= kHot;
        Invalidate();
      }
      CLabelUI::DoEvent(event);
      return;
    case UIEVENT_CAPTURELOST:
      // Keeps the hot flag: only the press is cancelled.
      m_uButtonState &= ~(kPushed | kCaptured);
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      // Keeps the captured flag, so moving back inside while the button is held pushes it again.
      m_uButtonState &= ~(kHot | kPushed);
      Invalidate();
      CLabelUI::DoEvent(event);
      return;
    case UIEVENT_KEYDOWN:
      if (event.chKey == VK_SPACE || event.chKey == VK_RETURN) Activate();
      return;
    default:
      CLabelUI::DoEvent(event);
  }
}

void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  if (name == L"normalimage") m_sNormalImage = value;
  else if (name == L"hotimage") m_sHotImage = value;
  else if (name == L"pushedimage") m_sPushedImage = value;
  else if (name == L"disabledimage") m_sDisabledImage = value;
  else if (name == L"focusedimage") m_sFocusedImage = value;
  else if (name == L"hottextcolor") m_dwHotTextColor = ParseColor(value);
  else if (name == L"pushedtextcolor") m_dwPushedTextColor = ParseColor(value);
  else if (name == L"hotbkcolor") m_dwHotBkColor = ParseColor(value);
  else if (name == L"pushedbkcolor") m_dwPushedBkColor = ParseColor(value);
  else if (name == L"disabledbkcolor") m_dwDisabledBkColor = ParseColor(value);
  else CLabelUI::SetAttribute(name, value);
}

void CButtonUI::SetNormalImage(const std::wstring& image) {
  m_sNormalImage = image;
  Invalidate();
}
void CButtonUI::SetHotImage(const std::wstring& image) {
  m_sHotImage = image;
  Invalidate();
}
void CButtonUI::SetPushedImage(const std::wstring& image) {
  m_sPushedImage = image;
  Invalidate();
}
void CButtonUI::SetDisabledImage(const std::wstring& image) {
  m_sDisabledImage = image;
  Invalidate();
}

// Pushed, disabled and focused images and colours do not count here, so setting only those keeps
// the default look.
bool CButtonUI::UsesDefaultLook() const {
  return m_sNormalImage.empty() && m_sHotImage.empty() && m_sBkImage.empty() && m_dwBackColor == 0 &&
         m_dwHotBkColor == 0 && m_nBorderSize == 0 && !m_bShowHtml;
}

// Order: disabled colour, pushed colour, hot colour, then the accent for a hot or pushed
// default-look button without its own text colour, then the text colour or the default.
DWORD CButtonUI::CurrentTextColor() const {
  if (!IsEnabled()) return m_dwDisabledTextColor ? m_dwDisabledTextColor : kDisabledTextColor;
  if ((m_uButtonState & kPushed) && m_dwPushedTextColor) return m_dwPushedTextColor;
  if ((m_uButtonState & kHot) && m_dwHotTextColor) return m_dwHotTextColor;
  if ((m_uButtonState & (kHot | kPushed)) && UsesDefaultLook() && !m_dwTextColor) return kAccent;
  return m_dwTextColor ? m_dwTextColor : kTextColor;
}

void CButtonUI::PaintBkColor(HDC hDC) {
  if (UsesDefaultLook()) {
    // State order is disabled, pushed, hot, normal; the corners default to 6 by 6 unless a border
    // round width is set.
    DWORD bk = 0xFFFFFFFF, border = 0xFFD0D4DA;
    if (!IsEnabled()) bk = 0xFFF3F4F6, border = 0xFFE2E4E8;
    else if (m_uButtonState & kPushed) bk = 0xFFDCE8FB, border = kAccent;
    else if (m_uButtonState & kHot) bk = 0xFFEEF4FD, border = 0xFF8AB4F8;
    SIZE round = m_cxyBorderRound.cx ? m_cxyBorderRound : SIZE{6, 6};
    render::FillRound(hDC, m_rcItem, round, bk);
    render::DrawBorder(hDC, m_rcItem, round, 1, border);
    return;
  }
  DWORD color = m_dwBackColor;
  // Hot colour also serves the pushed state when no pushed colour is set; a resulting 0 draws
  // nothing.
  if (!IsEnabled() && m_dwDisabledBkColor) color = m_dwDisabledBkColor;
  else if ((m_uButtonState & kPushed) && m_dwPushedBkColor) color = m_dwPushedBkColor;
  else if ((m_uButtonState & (kHot | kPushed)) && m_dwHotBkColor) color = m_dwHotBkColor;
  if (!color) return;
  if (m_cxyBorderRound.cx > 0) render::FillRound(hDC, m_rcItem, m_cxyBorderRound, color);
  else render::FillColor(hDC, m_rcItem, color);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  // A state without its own image falls through the list to the normal image; an empty result
  // draws nothing.
  const std::wstring* image = &m_sNormalImage;
  if (!IsEnabled() && !m_sDisabledImage.empty()) image = &m_sDisabledImage;
  else if ((m_uButtonState & kPushed) && !m_sPushedImage.empty()) image = &m_sPushedImage;
  else if ((m_uButtonState & (kHot | kPushed)) && !m_sHotImage.empty()) image = &m_sHotImage;
  else if (m_bFocused && !m_sFocusedImage.empty()) image = &m_sFocusedImage;
  if (!image->empty()) render::DrawImage(hDC, m_rcItem, *image);
}

// Unlike the label, the button does not clip its text to the item.
void CButtonUI::PaintText(HDC hDC) { PaintLabelText(hDC, CurrentTextColor(), TextRect()); }

// In HTML mode the whole button shows the hand, not just its links.
bool CButtonUI::WantsHandCursor(POINT pt) { return m_bShowHtml; }

// ---- COptionUI ----

namespace {
// Pre-order walk: fn sees the root before its children. Lists and combos are visited themselves
// but their items are not.
void ForEachControl(CControlUI* root, const std::function<void(CControlUI*)>& fn) {
  if (!root) return;
  fn(root);
  auto* container = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
  if (!container || root->GetInterface(L"List") || root->GetInterface(L"Combo")) return;
  for (int i = 0; i < container->GetCount(); ++i) ForEachControl(container->GetItemAt(i), fn);
}
}  // namespace

COptionUI::COptionUI() { m_uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS; }
COptionUI::~COptionUI() = default;

LPCWSTR COptionUI::GetClass() const { return L"OptionUI"; }

void* COptionUI::GetInterface(const std::wstring& name) {
  if (name == L"Option") return this;
  return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CButtonUI::SetManager(pManager, pParent, bInit);
}

void COptionUI::SetGroup(const std::wstring& group) {
  m_sGroupName = group;
  // Joining a group while selected clears the flag and selects again, so other selected options of
  // the new group are deselected; false is also passed on to them, so no "selectchanged" is sent.
  if (m_bSelected && !group.empty()) {
    m_bSelected = false;
    Selected(true, false);
  }
}

// Climbs parents until one is a tab layout and returns the child just below it (the page); with no
// tab layout, the root. Example: option, page, tab, window gives the page.
CControlUI* COptionUI::GetGroupScope() const {
  const CControlUI* c = this;
  while (CControlUI* parent = c->GetParent()) {
    if (parent->GetInterface(L"TabLayout")) return const_cast<CControlUI*>(c);
    c = parent;
  }
  return const_cast<CControlUI*>(c);
}

void COptionUI::SetSelectedImage(const std::wstring& image) {
  m_sSelectedImage = image;
  Invalidate();
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  // An unchanged state does nothing, so clicking an already selected radio option sends no
  // "selectchanged".
  if (m_bSelected == bSelected) return;
  m_bSelected = bSelected;
  Invalidate();
  // Without a manager the group is not enforced.
  if (bSelected && !m_sGroupName.empty() && m_pManager) {
    // The options to clear are collected first and deselected afterwards, so handlers run by the
    // deselection never run while the tree walk is in progress.
    std::vector<COptionUI*> others;
    CControlUI* scope = GetGroupScope();
    ForEachControl(scope, [&](CControlUI* c) {
      auto* option = static_cast<COptionUI*>(c->GetInterface(L"Option"));
      if (option && option != this && option->m_bSelected && option->m_sGroupName == m_sGroupName &&
          option->GetGroupScope() == scope)
        others.push_back(option);
    });
    CNotifyGuard guard(this);
    for (COptionUI* o : others) {
      o->Selected(false, bTriggerEvent);
      if (!guard.Survived()) return;  // a handler removed this option or closed the window
    }
  }
  // This option's own "selectchanged" comes after the others of its group have been cleared.
  if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, L"selectchanged");
}

bool COptionUI::Activate() {
  if (!CControlUI::Activate()) return false;
  CNotifyGuard guard(this);
  // In a group a click only selects; otherwise it toggles.
  if (!m_sGroupName.empty()) Selected(true);
  else Selected(!m_bSelected);
  // When a handler removed this option, "click" is not sent.
  if (!guard.Survived()) return true;
  if (m_pManager) m_pManager->SendNotify(this, L"click");
  return true;
}

void COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  if (name == L"group") m_sGroupName = value;
  else if (name == L"selected") m_bSelected = ParseBool(value);  // groups are settled by the builder
  else if (name == L"selectedimage") m_sSelectedImage = value;
  else if (name == L"selectedhotimage") m_sSelectedHotImage = value;
  else if (name == L"selectedtextcolor") m_dwSelectedTextColor = ParseColor(value);
  else if (name == L"selectedbkcolor") m_dwSelectedBkColor = ParseColor(value);
  else CButtonUI::SetAttribute(name, value);
}

// A hot, pushed or disabled image alone does not count: the option still draws the built-in glyph.
bool COptionUI::HasImages() const {
  return !m_sNormalImage.empty() || !m_sSelectedImage.empty() || m_dwSelectedBkColor != 0 || m_dwBackColor != 0 ||
         !m_sBkImage.empty();
}

DWORD COptionUI::CurrentTextColor() const {
  // While enabled and selected, the selected text colour wins over every other state.
  if (IsEnabled() && m_bSelected && m_dwSelectedTextColor) return m_dwSelectedTextColor;
  // Without images, hot and pushed colours are ignored.
  if (!HasImages()) {
    if (!IsEnabled()) return m_dwDisabledTextColor ? m_dwDisabledTextColor : kDisabledTextColor;
    return m_dwTextColor ? m_dwTextColor : kTextColor;
  }
  return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(HDC hDC) {
  // Without images the glyph is the only background.
  if (!HasImages()) return;
  if (m_bSelected && m_dwSelectedBkColor) {
    if (m_cxyBorderRound.cx > 0) render::FillRound(hDC, m_rcItem, m_cxyBorderRound, m_dwSelectedBkColor);
    else render::FillColor(hDC, m_rcItem, m_dwSelectedBkColor);
    return;
  }
  CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (!HasImages()) {
    // The toolkit's own check box / radio button glyph at the left.
    const int size = 16;
    // The 16-pixel box is centred vertically 1 pixel in from the left. Example: top 0, bottom 30
    // gives a box from (1, 7) to (17, 23).
    int top = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - size) / 2;
    RECT box = {m_rcItem.left + 1, top, m_rcItem.left + 1 + size, top + size};
    bool hot = IsEnabled() && (m_uButtonState & (kHot | kPushed));
    DWORD accent = IsEnabled() ? kAccent : 0xFFB8BCC4;
    // No group: rounded check box, filled with the accent and checked when selected. Group: circle
    // with a 2-pixel accent ring and a dot when selected.
    if (m_sGroupName.empty()) {
      if (m_bSelected) {
        render::FillRound(hDC, box, SIZE{6, 6}, accent);
        render::DrawCheck(hDC, box, 0xFFFFFFFF);
      } else {
        render::FillRound(hDC, box, SIZE{6, 6}, IsEnabled() ? 0xFFFFFFFF : 0xFFF3F4F6);
        render::DrawBorder(hDC, box, SIZE{6, 6}, 1, hot ? kAccent : 0xFFB8BCC4);
      }
    } else {
      render::FillEllipse(hDC, box, IsEnabled() ? 0xFFFFFFFF : 0xFFF3F4F6);
      render::DrawEllipse(hDC, box, m_bSelected ? 2 : 1, (m_bSelected || hot) ? accent : 0xFFB8BCC4);
      if (m_bSelected) render::DrawDot(hDC, box, accent);
    }
    return;
  }
  if (m_bSelected) {
    const std::wstring& image =
        ((m_uButtonState & kHot) && !m_sSelectedHotImage.empty()) ? m_sSelectedHotImage : m_sSelectedImage;
    if (!image.empty()) {
      render::DrawImage(hDC, m_rcItem, image);
      return;
    }
  }
  CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
  RECT rc = TextRect();
  // Keeps the text clear of the 16-pixel glyph, which ends 17 pixels in. Example: left padding 4
  // puts the text 22 pixels from the left; a padding of 22 or more is kept.
  if (!HasImages() && m_rcTextPadding.left < 22) rc.left = m_rcItem.left + 22;
  PaintLabelText(hDC, CurrentTextColor(), rc);
}

}  // namespace DuiLib
