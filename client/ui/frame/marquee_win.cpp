/*
 * Draws a label's text at a moving left padding and repaints only the strips that text covers.
 * SetText stores the text, derives the wrap width and drops the cached pixel width. Step copies
 * offset_ into the text padding, invalidates the old and new spans through InvalidateText, then
 * moves offset_ left and wraps it back to kStart. TextPixels measures the text once per SetText
 * and caches the result.
 */
#include "client/ui/frame/marquee_win.h"

#include <algorithm>
#include <cstdlib>

#include "base/text.h"

namespace yy::client {

using namespace DuiLib;

void* CMarqueeUI::GetInterface(const std::wstring& name) {
  if (name == L"Marquee") return this;
  return CLabelUI::GetInterface(name);
}

void CMarqueeUI::SetText(const std::wstring& text) {
  CLabelUI::SetText(text);
  // For example, four CJK characters are 8 GBK bytes, giving a 48 px wrap width. Setting pixels_
  // to -1 makes the next TextPixels call measure again.
  wrapWidth_ = 6 * static_cast<int>(WideToGbkLossy(text).size());
  pixels_ = -1;
}

int CMarqueeUI::TextPixels() {
  if (pixels_ >= 0) return pixels_;
  pixels_ = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  // A failed DC leaves 0 cached, so Step's strips are sized by wrapWidth_ alone.
  if (!dc) return pixels_;
  HGDIOBJ old = SelectObject(dc, m_pManager ? m_pManager->GetFont(GetFont()) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {};
  const std::wstring& text = m_sText;
  if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) pixels_ = size.cx;
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels_;
}

void CMarqueeUI::InvalidateText(int from, int to) {
  if (!m_pManager || !IsVisible()) return;
  // A few pixels more each side: glyph overhang and the ellipsis at the right edge.
  RECT strip = m_rcItem;
  strip.left = std::max<LONG>(m_rcItem.left, m_rcItem.left + from - 4);
  strip.right = std::min<LONG>(m_rcItem.right, m_rcItem.left + to + 4);
  if (strip.right > strip.left) m_pManager->Invalidate(strip);
}

void CMarqueeUI::Step() {
  // Show the current offset, then move on.
  const int shown = m_rcTextPadding.left;
  m_rcTextPadding.left = offset_;
  const int width = std::max(TextPixels(), wrapWidth_);
  // A normal step moves the text by only kStep, so one strip covers both the old and the new
  // position.
  if (std::abs(shown - offset_) <= kStep) {
    InvalidateText(std::min(shown, offset_), std::max(shown, offset_) + width);
  } else {  // restarted: where it was and where it starts
    InvalidateText(shown, shown + width);
    InvalidateText(offset_, offset_ + width);
  }
  offset_ -= kStep;
  // With a wrap width of 48 the offset runs 670, 668, and so on down to -48; the next value, -50,
  // resets it to 670.
  if (offset_ < -wrapWidth_) offset_ = kStart;
}

CControlUI* CMarqueeBuilder::CreateControl(LPCWSTR pstrClass) {
  return std::wstring(pstrClass) == L"Marquee" ? new CMarqueeUI() : nullptr;
}

}  // namespace yy::client
