/*
 * Implements single-line and rich text fields that host a real Win32 edit window as a child of the
 * paint window. The window is created lazily. SyncNativeWindow works out the line or text
 * rectangle and what the ancestors leave visible, then PlaceNative moves it, clips it with a
 * window region, or hides it, and only calls SetWindowPos when something changed. Until the window
 * exists, or while it is hidden to let the prompt show, the painting code draws the text itself.
 * Text lives in m_sText until then, and is read back from the native window afterwards.
 * CRichEditUI swaps in the newest rich edit class that loads, always in plain-text mode, and adds
 * streaming, appending and scroll access.
 */
#include "standins/duilib/controls/edit_win.h"

#include <richedit.h>

#include <algorithm>

#include "standins/duilib/core/manager_win.h"
#include "standins/duilib/core/render_win.h"

namespace DuiLib {
namespace {

const DWORD kBorder = 0xFFD0D4DA;
const DWORD kBorderHot = 0xFF8AB4F8;
const DWORD kAccent = 0xFF1A73E8;
const DWORD kReadOnlyBk = 0xFFF5F6F8;

// The part of the control its ancestors leave visible: empty when it or an ancestor is hidden
// or when it lies wholly outside one of them (scrolled out, or a row too small to hold it).
RECT VisiblePart(const CControlUI* control) {
  RECT rc = control->GetPos();
  const RECT none = {0, 0, 0, 0};
  if (rc.right <= rc.left || rc.bottom <= rc.top || !control->IsVisible()) return none;
  for (const CControlUI* p = control->GetParent(); p; p = p->GetParent()) {
    if (!p->IsVisible()) return none;
    RECT prc = p->GetPos(), inter;
    if (!IntersectRect(&inter, &prc, &rc)) return none;
    rc = inter;
  }
  return rc;
}

// The library is loaded once on first use; the class of the first one that loads is cached, with
// the plain EDIT class as the last fallback.
const wchar_t* RichEditClass() {
  static const wchar_t* name = [] {
    if (LoadLibraryW(L"Msftedit.dll")) return L"RICHEDIT50W";
    if (LoadLibraryW(L"Riched20.dll")) return L"RichEdit20W";
    return L"EDIT";
  }();
  return name;
}

struct StreamSource {
  const std::wstring* text;
  size_t offset;  // in bytes
};

// Rich edit calls this repeatedly with a buffer of cb bytes; it copies the next part of the UTF-16
// text and advances the offset. Returning 0 means no error. A call that copies 0 bytes ends the
// stream. Example: 10 characters are 20 bytes; the first call copies 20 and the next copies 0.
DWORD CALLBACK StreamInCallback(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  auto* src = reinterpret_cast<StreamSource*>(cookie);
  size_t total = src->text->size() * sizeof(wchar_t);
  size_t n = std::min<size_t>(static_cast<size_t>(cb), total - src->offset);
  memcpy(buffer, reinterpret_cast<const BYTE*>(src->text->data()) + src->offset, n);
  src->offset += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

// Puts the whole text into a rich edit as plain Unicode text: RTF is never interpreted.
void StreamPlainText(HWND hwnd, const std::wstring& text) {
  StreamSource src = {&text, 0};
  EDITSTREAM es = {};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
  es.pfnCallback = StreamInCallback;
  // Without SFF_SELECTION the stream replaces the whole content.
  SendMessageW(hwnd, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&es));
}

}  // namespace

// rc is in paint-window coordinates. The region is kept in window-local coordinates. Example: rc
// {100, 50, 300, 80} with visible {100, 60, 300, 80} gives the clip {0, 10, 200, 30}. When the
// whole rectangle is visible, or the window is hidden, the clip is empty and the region is
// removed.
void CEditUI::PlaceNative(RECT rc, bool shown, RECT visible) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) shown = false;
  // What an ancestor cuts off is clipped away rather than the whole window hidden: a field a
  // little taller than its row, or half scrolled out, still shows its text and caret.
  RECT clip = {0, 0, 0, 0};
  if (shown && !IntersectRect(&clip, &rc, &visible)) shown = false;
  if (!shown || EqualRect(&clip, &rc)) clip = RECT{0, 0, 0, 0};
  else OffsetRect(&clip, -rc.left, -rc.top);
  if (!m_hwndEdit) {
    if (!shown) return;
    CreateNativeWindow();
    if (!m_hwndEdit) return;
    // The cached state is reset, so the first placement after creation is always applied.
    m_bNativeShown = false;
    m_rcNative = RECT{0, 0, 0, 0};
    m_rcNativeClip = RECT{0, 0, 0, 0};
  }
  // Every SetWindowPos repaints: touch the window only when something changed.
  if (EqualRect(&m_rcNative, &rc) && m_bNativeShown == shown && EqualRect(&m_rcNativeClip, &clip)) return;
  if (!EqualRect(&m_rcNativeClip, &clip)) {
    HRGN region = IsRectEmpty(&clip) ? nullptr : CreateRectRgnIndirect(&clip);
    // The window owns the region once it is set.
    if (!SetWindowRgn(m_hwndEdit, region, FALSE) && region) DeleteObject(region);
    m_rcNativeClip = clip;
  }
  m_rcNative = rc;
  m_bNativeShown = shown;
  SetWindowPos(m_hwndEdit, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// ---- CEditUI ----

CEditUI::CEditUI() {
  m_uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT;
  m_nBorderSize = 1;
  m_dwBorderColor = kBorder;
  m_cxyBorderRound = SIZE{6, 6};
  m_rcTextPadding = RECT{8, 0, 8, 0};
}

CEditUI::~CEditUI() {
  // Deregisters first, so the manager does not reach a half-destroyed control.
  if (m_pManager) m_pManager->RemoveNativeHost(this);
  if (m_hwndEdit && IsWindow(m_hwndEdit)) DestroyWindow(m_hwndEdit);
  // The brush cached by OnCtlColor is freed here.
  if (m_hBkBrush) DeleteObject(m_hBkBrush);
}

LPCWSTR CEditUI::GetClass() const { return L"EditUI"; }

void* CEditUI::GetInterface(const std::wstring& name) {
  if (name == L"Edit") return this;
  return CLabelUI::GetInterface(name);
}

void CEditUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // A control moved to another manager is taken off the old manager's host list, then registered
  // with the new one.
  if (m_pManager && m_pManager != pManager) m_pManager->RemoveNativeHost(this);
  CLabelUI::SetManager(pManager, pParent, bInit);
  if (pManager) pManager->AddNativeHost(this);
}

DWORD CEditUI::EditStyle() const {
  // Without WS_VISIBLE, the new window stays hidden until PlaceNative shows it.
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  if (m_bPassword) style |= ES_PASSWORD;
  if (m_bReadOnly) style |= ES_READONLY;
  if (m_bNumberOnly) style |= ES_NUMBER;
  // DT_CENTER wins if both DT_CENTER and DT_RIGHT are set.
  if (m_uTextStyle & DT_CENTER) style |= ES_CENTER;
  else if (m_uTextStyle & DT_RIGHT) style |= ES_RIGHT;
  return style;
}

void CEditUI::CreateNativeWindow() {
  if (m_hwndEdit || !m_pManager || !m_pManager->GetPaintWindow()) return;
  m_hwndEdit = CreateWindowExW(0, L"EDIT", m_sText.c_str(), EditStyle(), 0, 0, 0, 0, m_pManager->GetPaintWindow(),
                               nullptr, CPaintManagerUI::GetInstance(), nullptr);
  if (!m_hwndEdit) return;
  SendMessageW(m_hwndEdit, WM_SETFONT, reinterpret_cast<WPARAM>(m_pManager->GetFont(m_iFont)), FALSE);
  SendMessageW(m_hwndEdit, EM_LIMITTEXT, static_cast<WPARAM>(m_nMaxChar), 0);
  // Margins are zero because TextRect already applies the control's padding.
  SendMessageW(m_hwndEdit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  // The same character PaintText uses to mask a password while the window is hidden.
  if (m_bPassword) SendMessageW(m_hwndEdit, EM_SETPASSWORDCHAR, 0x25CF, 0);
  EnableWindow(m_hwndEdit, m_bEnabled);
}

// The prompt shows only when one is set, the field does not have focus, and it holds no text (the
// native window's length when it exists, otherwise m_sText).
bool CEditUI::ShowsPrompt() const {
  if (m_sPrompt.empty()) return false;
  if (m_hwndEdit && ::GetFocus() == m_hwndEdit) return false;
  return m_hwndEdit ? GetWindowTextLengthW(m_hwndEdit) == 0 : m_sText.empty();
}

void CEditUI::SetPromptText(const std::wstring& text) {
  m_sPrompt = text;
  NeedUpdate();
}

void CEditUI::SyncNativeWindow() {
  if (!m_pManager) return;
  RECT visible = VisiblePart(this);
  // The native window is hidden while the prompt shows, so the painted prompt is not covered.
  bool shown = !IsRectEmpty(&visible) && !ShowsPrompt();
  RECT rc = TextRect();
  rc.left += m_nBorderSize;
  rc.right -= m_nBorderSize;
  // A single line sits in the vertical middle, one text line high.
  const TFontInfo* font = m_pManager->GetFontInfo(m_pManager->GetFont(m_iFont));
  // The window is one line high and centred in the item, but kept inside the border. Example: an
  // item from 0 to 30 with tmHeight 16 gives a line height of 18 and a top of 6, so the window
  // spans 6 to 24.
  int lineHeight = font->tm.tmHeight + 2;
  int top = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - lineHeight) / 2;
  rc.top = std::max<LONG>(m_rcItem.top + m_nBorderSize, top);
  rc.bottom = std::min<LONG>(m_rcItem.bottom - m_nBorderSize, top + lineHeight);
  PlaceNative(rc, shown, visible);
}

std::wstring CEditUI::GetText() const {
  if (!m_hwndEdit) return m_sText;
  int n = GetWindowTextLengthW(m_hwndEdit);
  // The buffer has room for the terminator; it is then cut to the count actually copied, so a
  // failed read gives an empty string.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(m_hwndEdit, &text[0], n + 1);
  text.resize(static_cast<size_t>(std::max(0, n)));
  return text;
}

void CEditUI::SetText(const std::wstring& text) {
  m_sText = text;
  if (m_hwndEdit) SetWindowTextW(m_hwndEdit, text.c_str());
  // Text and prompt visibility depend on each other, so the window is shown or hidden again at
  // once.
  if (!m_sPrompt.empty()) SyncNativeWindow();
  Invalidate();
}

void CEditUI::SetEnabled(bool bEnable) {
  CLabelUI::SetEnabled(bEnable);
  if (m_hwndEdit) EnableWindow(m_hwndEdit, bEnable);
}

void CEditUI::SetReadOnly(bool bReadOnly) {
  m_bReadOnly = bReadOnly;
  if (m_hwndEdit) SendMessageW(m_hwndEdit, EM_SETREADONLY, bReadOnly, 0);
  Invalidate();
}

// Only ES_NUMBER is switched on a live window; the other modes are changed with their own
// messages.
void CEditUI::ApplyStyle() {
  if (!m_hwndEdit) return;
  LONG_PTR style = GetWindowLongPtrW(m_hwndEdit, GWL_STYLE);
  style = (style & ~static_cast<LONG_PTR>(ES_NUMBER)) | (m_bNumberOnly ? ES_NUMBER : 0);
  SetWindowLongPtrW(m_hwndEdit, GWL_STYLE, style);
}

void CEditUI::SetPasswordMode(bool bPassword) {
  m_bPassword = bPassword;
  if (m_hwndEdit) {
    SendMessageW(m_hwndEdit, EM_SETPASSWORDCHAR, bPassword ? 0x25CF : 0, 0);
    InvalidateRect(m_hwndEdit, nullptr, TRUE);
  }
}

void CEditUI::SetNumberOnly(bool bNumberOnly) {
  m_bNumberOnly = bNumberOnly;
  ApplyStyle();
}

void CEditUI::SetMaxChar(int nMax) {
  m_nMaxChar = nMax;
  if (m_hwndEdit) SendMessageW(m_hwndEdit, EM_LIMITTEXT, static_cast<WPARAM>(nMax), 0);
}

void CEditUI::SetSel(int start, int end) {
  if (m_hwndEdit) SendMessageW(m_hwndEdit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CEditUI::SetFocus() {
  if (!m_pManager) return;
  // Layout runs first and the window is created if it is missing, so focus does not go to a window
  // without a place or an HWND.
  m_pManager->UpdateLayout();
  if (!m_hwndEdit) CreateNativeWindow();
  m_pManager->SetFocus(this);
}

void CEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  if (name == L"readonly") m_bReadOnly = ParseBool(value);
  else if (name == L"password") m_bPassword = ParseBool(value);
  else if (name == L"numberonly") m_bNumberOnly = ParseBool(value);
  else if (name == L"maxchar") m_nMaxChar = ParseInt(value);
  else if (name == L"prompttext") m_sPrompt = value;
  else if (name == L"focusbordercolor") m_dwFocusBorderColorEdit = ParseColor(value);
  else CLabelUI::SetAttribute(name, value);
}

SIZE CEditUI::EstimateSize(SIZE szAvailable) {
  // Without a height of its own a single line is 30 px, but never taller than the row holding it.
  SIZE sz = m_cxyFixed;
  if (sz.cy == 0) sz.cy = szAvailable.cy > 0 ? std::min<LONG>(30, szAvailable.cy) : 30;
  return sz;
}

HBRUSH CEditUI::OnCtlColor(HDC hdc) {
  // Disabled and read-only fields share one grey background; a back colour of zero means white.
  DWORD bk = (!IsEnabled() || m_bReadOnly) ? kReadOnlyBk : (m_dwBackColor ? m_dwBackColor : 0xFFFFFFFF);
  ::SetBkColor(hdc, render::ToColorRef(bk));
  ::SetTextColor(hdc, render::ToColorRef(CurrentTextColor()));
  // The returned brush must outlive the call, so one brush is kept and only recreated when the
  // colour changes.
  if (!m_hBkBrush || m_dwBrushColor != bk) {
    if (m_hBkBrush) DeleteObject(m_hBkBrush);
    m_hBkBrush = CreateSolidBrush(render::ToColorRef(bk));
    m_dwBrushColor = bk;
  }
  return m_hBkBrush;
}

void CEditUI::PaintBkColor(HDC hDC) {
  DWORD bk = (!IsEnabled() || m_bReadOnly) ? kReadOnlyBk : (m_dwBackColor ? m_dwBackColor : 0xFFFFFFFF);
  render::FillRound(hDC, m_rcItem, m_cxyBorderRound, bk);
}

void CEditUI::PaintText(HDC hDC) {
  // The native window shows the text; before it exists (or when it is hidden) draw it here.
  if (m_hwndEdit && IsWindowVisible(m_hwndEdit)) return;
  if (ShowsPrompt()) {
    render::DrawPlainText(hDC, m_sPrompt, TextRect(), 0xFFA8ABB2, m_pManager->GetFont(m_iFont), m_uTextStyle);
    return;
  }
  std::wstring text = GetText();
  // Password text is masked character for character, so the length still shows.
  if (m_bPassword) text.assign(text.size(), L'\x25CF');
  RECT rc = TextRect();
  render::DrawPlainText(hDC, text, rc, CurrentTextColor(), m_pManager->GetFont(m_iFont), m_uTextStyle);
}

void CEditUI::PaintBorder(HDC hDC) {
  if (m_nBorderSize <= 0) return;
  bool focused = m_hwndEdit && ::GetFocus() == m_hwndEdit;
  // A colour of zero, for focus or normal, falls back to kBorder.
  DWORD color = focused ? m_dwFocusBorderColorEdit : m_dwBorderColor;
  render::DrawBorder(hDC, m_rcItem, m_cxyBorderRound, m_nBorderSize, color ? color : kBorder);
}

// ---- CRichEditUI ----

CRichEditUI::CRichEditUI() {
  // Rich fields wrap and start at the top, unlike the centred single line of CEditUI.
  m_uTextStyle = DT_LEFT | DT_TOP | DT_WORDBREAK;
  m_rcTextPadding = RECT{6, 4, 2, 4};
  // A very large default limit for EM_EXLIMITTEXT, in place of the rich edit's own default.
  m_nMaxChar = 0x7FFFFFF;
}

LPCWSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }

void* CRichEditUI::GetInterface(const std::wstring& name) {
  if (name == L"RichEdit") return this;
  return CEditUI::GetInterface(name);
}

void CRichEditUI::CreateNativeWindow() {
  if (m_hwndEdit || !m_pManager || !m_pManager->GetPaintWindow()) return;
  DWORD style = WS_CHILD | ES_MULTILINE | ES_NOHIDESEL;
  if (m_bAutoVScroll) style |= ES_AUTOVSCROLL;
  if (m_bVScrollBar) style |= WS_VSCROLL;
  if (m_bHScrollBar) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  if (m_bReadOnly) style |= ES_READONLY;
  if (m_bWantReturn) style |= ES_WANTRETURN;
  m_hwndEdit = CreateWindowExW(0, RichEditClass(), L"", style, 0, 0, 0, 0, m_pManager->GetPaintWindow(), nullptr,
                               CPaintManagerUI::GetInstance(), nullptr);
  if (!m_hwndEdit) return;
  // Plain-text mode is set before any text goes in, so pasted or set text keeps no formatting.
  SendMessageW(m_hwndEdit, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
  SendMessageW(m_hwndEdit, WM_SETFONT, reinterpret_cast<WPARAM>(m_pManager->GetFont(m_iFont)), FALSE);
  SendMessageW(m_hwndEdit, EM_EXLIMITTEXT, 0, m_nMaxChar);
  // ENM_CHANGE asks the control to send EN_CHANGE notifications to its parent.
  SendMessageW(m_hwndEdit, EM_SETEVENTMASK, 0, ENM_CHANGE);
  ApplyColours();
  // The saved text, including anything added by AppendText before the window existed, is streamed
  // in rather than set as window text, so it is never read as RTF.
  if (!m_sText.empty()) StreamPlainText(m_hwndEdit, m_sText);
  EnableWindow(m_hwndEdit, m_bEnabled);
}

// The native rich edit keeps the colours it was given; a change of state must give them anew.
void CRichEditUI::ApplyColours() {
  if (!m_hwndEdit) return;
  DWORD bk = (m_bReadOnly || !m_bEnabled) ? kReadOnlyBk : (m_dwBackColor ? m_dwBackColor : 0xFFFFFFFF);
  SendMessageW(m_hwndEdit, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(render::ToColorRef(bk)));
  CHARFORMAT2W cf = {};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR;
  cf.crTextColor = render::ToColorRef(CurrentTextColor());
  SendMessageW(m_hwndEdit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
}

void CRichEditUI::SetEnabled(bool bEnable) {
  CEditUI::SetEnabled(bEnable);
  ApplyColours();
}

// Unlike CEditUI, the window fills the whole text rectangle inside the border and is not centred
// on a line.
void CRichEditUI::SyncNativeWindow() {
  if (!m_pManager) return;
  RECT visible = VisiblePart(this);
  bool shown = !IsRectEmpty(&visible) && !ShowsPrompt();
  RECT rc = TextRect();
  rc.left += m_nBorderSize;
  rc.top += m_nBorderSize;
  rc.right -= m_nBorderSize;
  rc.bottom -= m_nBorderSize;
  PlaceNative(rc, shown, visible);
}

std::wstring CRichEditUI::GetText() const {
  if (!m_hwndEdit) return m_sText;
  // Length and text both count line breaks as CR LF in UTF-16 (code page 1200), so the buffer fits
  // what EM_GETTEXTEX writes. cb is in bytes and includes the terminator.
  GETTEXTLENGTHEX len = {GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
  LRESULT n = SendMessageW(m_hwndEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&len), 0);
  if (n <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  GETTEXTEX get = {};
  get.cb = static_cast<DWORD>((text.size()) * sizeof(wchar_t));
  get.flags = GT_USECRLF;
  get.codepage = 1200;
  LRESULT got = SendMessageW(m_hwndEdit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                             reinterpret_cast<LPARAM>(&text[0]));
  // The string is cut to the number of characters EM_GETTEXTEX reports copying.
  text.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
  return text;
}

void CRichEditUI::SetText(const std::wstring& text) {
  m_sText = text;
  if (m_hwndEdit) StreamPlainText(m_hwndEdit, text);
  Invalidate();
}

namespace {
// Puts the caret after the last character (the control's own character count).
void SelectEnd(HWND hwnd) {
  GETTEXTLENGTHEX len = {GTL_NUMCHARS | GTL_PRECISE, 1200};
  LONG n = static_cast<LONG>(SendMessageW(hwnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&len), 0));
  CHARRANGE end = {n, n};
  SendMessageW(hwnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
}
}  // namespace

void CRichEditUI::AppendText(const std::wstring& text) {
  // With no window yet, the text piles up in m_sText and is streamed in once CreateNativeWindow
  // runs.
  if (!m_hwndEdit) {
    m_sText += text;
    return;
  }
  // Only the new text goes in, at the end: a long chat record costs no more than a short one.
  // (Streaming into the selection is not honoured by every rich edit version.) A text starting
  // with "{\rtf" goes in two pieces, so that no version can take it for RTF.
  if (text.empty()) return;
  SelectEnd(m_hwndEdit);
  size_t split = text[0] == L'{' ? 1 : 0;
  if (split) SendMessageW(m_hwndEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"{"));
  SendMessageW(m_hwndEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str() + split));
  // Moves the caret after the newly added text.
  SelectEnd(m_hwndEdit);
}

int CRichEditUI::GetScrollPos() const {
  if (!m_hwndEdit) return 0;
  POINT pt = {0, 0};
  SendMessageW(m_hwndEdit, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
  return pt.y;
}

int CRichEditUI::GetScrollRange() const {
  if (!m_hwndEdit) return 0;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  if ((GetWindowLongPtrW(m_hwndEdit, GWL_STYLE) & WS_VSCROLL) && GetScrollInfo(m_hwndEdit, SB_VERT, &si)) {
    // Example: nMin 0, nMax 999 and nPage 200 give 999 - 200 + 1 - 0 = 800 pixels of scroll.
    return std::max(0, si.nMax - static_cast<int>(si.nPage) + 1 - si.nMin);
  }
  // Without a scroll bar: the bottom of the last character against the client height.
  LRESULT count = SendMessageW(m_hwndEdit, WM_GETTEXTLENGTH, 0, 0);
  POINTL last = {0, 0};
  SendMessageW(m_hwndEdit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last), count);
  RECT client;
  GetClientRect(m_hwndEdit, &client);
  const TFontInfo* font = m_pManager->GetFontInfo(m_pManager->GetFont(m_iFont));
  // EM_POSFROMCHAR gives a position relative to the visible area, so the current scroll offset is
  // added back.
  int contentBottom = last.y + GetScrollPos() + font->tm.tmHeight;
  return std::max(0, static_cast<int>(contentBottom - (client.bottom - client.top)));
}

void CRichEditUI::SetScrollPos(int pos) {
  if (!m_hwndEdit) return;
  // Negative positions are clamped to 0.
  POINT pt = {0, std::max(0, pos)};
  SendMessageW(m_hwndEdit, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
}

// Moves the caret to the end, scrolls it into view, then scrolls to the bottom.
void CRichEditUI::EndDown() {
  if (!m_hwndEdit) return;
  SelectEnd(m_hwndEdit);
  SendMessageW(m_hwndEdit, EM_SCROLLCARET, 0, 0);
  SendMessageW(m_hwndEdit, WM_VSCROLL, SB_BOTTOM, 0);
}

void CRichEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  if (name == L"vscrollbar") m_bVScrollBar = ParseBool(value);
  else if (name == L"hscrollbar") m_bHScrollBar = ParseBool(value);
  else if (name == L"autovscroll") m_bAutoVScroll = ParseBool(value);
  else if (name == L"wantreturn") m_bWantReturn = ParseBool(value);
  else if (name == L"multiline") {
  } else CEditUI::SetAttribute(name, value);
}

// Returns the fixed size unchanged, without the 30 px single-line default that CEditUI adds.
SIZE CRichEditUI::EstimateSize(SIZE) { return m_cxyFixed; }

}  // namespace DuiLib
