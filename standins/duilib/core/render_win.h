// Drawing helpers and attribute parsing used inside the toolkit (not exported).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "standins/duilib/core/html_text.h"

namespace DuiLib {
namespace render {

// ---- Attribute values ----
DWORD ParseColor(const std::wstring& value);  // "#AARRGGBB", "#RRGGBB" (opaque), "0x..."
RECT ParseRect(const std::wstring& value);    // "l,t,r,b"
SIZE ParseSize(const std::wstring& value);    // "cx,cy"
bool ParseBool(const std::wstring& value);
int ParseInt(const std::wstring& value);
// Sizes and margins from a layout are clamped to this many pixels, so that sums of them stay
// far from overflowing.
const int kMaxExtent = 100000;
int ClampExtent(long long v);                // into [0, kMaxExtent]
RECT ClampMargins(RECT rc);                  // each side into [-kMaxExtent, kMaxExtent]
int ParseExtent(const std::wstring& value);  // ParseInt, then ClampExtent
UINT ParseAlign(const std::wstring& value, UINT current);  // left/center/right -> DT_*
UINT ParseVAlign(const std::wstring& value, UINT current); // top/vcenter/bottom

inline COLORREF ToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// ---- Shapes ----
void FillColor(HDC hdc, const RECT& rc, DWORD argb);
void FillRound(HDC hdc, const RECT& rc, SIZE round, DWORD argb);
void DrawBorder(HDC hdc, const RECT& rc, SIZE round, int size, DWORD argb);
void DrawLine(HDC hdc, int x1, int y1, int x2, int y2, DWORD argb);
// A check mark or a dot inside rc (options without images), anti-aliased.
void DrawCheck(HDC hdc, const RECT& rc, DWORD argb);
void DrawDot(HDC hdc, const RECT& rc, DWORD argb);
void DrawChevronDown(HDC hdc, const RECT& rc, DWORD argb);
void FillEllipse(HDC hdc, const RECT& rc, DWORD argb);
void DrawEllipse(HDC hdc, const RECT& rc, int size, DWORD argb);

// ---- Images (GDI+; PNG, JPEG, BMP, GIF) ----
// `desc` is a file name (relative to the resource path unless absolute) or the long form
// "file='a.png' source='l,t,r,b' corner='l,t,r,b' dest='l,t,r,b'". False when the image
// cannot be loaded.
bool DrawImage(HDC hdc, const RECT& rc, const std::wstring& desc);
// Pixel size of an image file, {0,0} when it cannot be loaded.
SIZE ImageSize(const std::wstring& desc);
void ForgetImage(const std::wstring& file);

// ---- Text ----
void DrawPlainText(HDC hdc, const std::wstring& text, RECT rc, DWORD argb, HFONT font, UINT style);

struct HtmlPiece {
  std::wstring text;
  int link = -1;
  RECT rc = {0, 0, 0, 0};
};
// Lays out parsed markup in rc (single lines, '\n' breaks) honouring DT_CENTER/DT_RIGHT and
// DT_VCENTER/DT_BOTTOM; pieces past the right edge are cut with an ellipsis.
void LayoutHtml(HDC hdc, const html::Text& text, const RECT& rc, HFONT font, UINT style,
                std::vector<HtmlPiece>* pieces);
void DrawHtml(HDC hdc, const std::vector<HtmlPiece>& pieces, HFONT font, HFONT linkFont, DWORD textColor,
              DWORD linkColor, int hotLink, DWORD hotLinkColor);

// A screen-compatible memory DC for measuring text outside WM_PAINT.
HDC MeasureDC();

}  // namespace render
}  // namespace DuiLib
