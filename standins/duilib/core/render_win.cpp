/*
 * Turns layout attribute strings into drawing values and paints controls onto a device context
 * with GDI and GDI+. The parsers read colours, rectangles, sizes, alignment flags and image
 * descriptors such as file='a.png' corner='4,4,4,4'. Each GDI+ drawing first ensures GDI+ is
 * started, either directly or through GetImage, and applies ClipLikeGdi so it honours the DC's
 * clip box. Images come from a process-wide cache keyed by resolved path, guarded by a mutex and
 * holding shared bitmaps, so ForgetImage on any thread cannot free a bitmap mid-draw. LayoutHtml
 * measures HTML text into positioned pieces, which DrawHtml then paints.
 */
#include "standins/duilib/core/render_win.h"

#include <objidl.h>  // before gdiplus.h
#include <gdiplus.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>

#include "standins/duilib/core/manager_win.h"

namespace DuiLib {
namespace render {
namespace {

// Trims only spaces, tabs, CR and LF. An all-blank string gives an empty result.
std::wstring Trim(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t\r\n");
  if (b == std::wstring::npos) return std::wstring();
  size_t e = s.find_last_not_of(L" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Reads base-10 integers separated by spaces and commas, stopping at the first token that is not a
// number: '1, 2,x,3' gives {1, 2}. Values are narrowed from long to int.
std::vector<int> ParseInts(const std::wstring& value) {
  std::vector<int> out;
  const wchar_t* p = value.c_str();
  while (*p) {
    while (*p == L' ' || *p == L',') ++p;
    if (!*p) break;
    wchar_t* end = nullptr;
    long v = wcstol(p, &end, 10);
    if (end == p) break;
    out.push_back(static_cast<int>(v));
    p = end;
  }
  return out;
}

// Alpha is the top byte: 0x80FF0000 becomes alpha 0x80, red 0xFF, green and blue 0.
Gdiplus::Color ToGdiColor(DWORD argb) {
  return Gdiplus::Color(static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
                        static_cast<BYTE>(argb));
}

// GDI+ takes the DC's clip region with its own rounding, which can lose the last row and
// column inside it; the clip box, set as a plain rectangle, keeps exactly GDI's pixels.
void ClipLikeGdi(Gdiplus::Graphics& g, HDC hdc) {
  // Only a simple rectangular clip is copied. For a complex or empty region, the Graphics keeps
  // the clip it took from the DC.
  RECT box;
  if (GetClipBox(hdc, &box) == SIMPLEREGION) {
    g.SetClip(Gdiplus::Rect(box.left, box.top, box.right - box.left, box.bottom - box.top), Gdiplus::CombineModeReplace);
  }
}

void EnsureGdiplus() {
  // call_once makes startup happen once even when several threads draw first. The token is static
  // so it outlives the lambda.
  static std::once_flag once;
  std::call_once(once, [] {
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  });
}

// Rounded-rectangle path with radii round.cx/2 x round.cy/2 (the corner ellipse is round wide).
void AddRoundRect(Gdiplus::GraphicsPath& path, Gdiplus::RectF r, float cx, float cy) {
  // The corner ellipse is clamped to the rectangle, so a 100x20 rectangle with round 30x30 uses
  // 30x20 ellipses. The arcs run clockwise from the top-left, and CloseFigure adds the straight
  // edges between them.
  cx = std::min(cx, r.Width);
  cy = std::min(cy, r.Height);
  if (cx <= 0 || cy <= 0) {
    path.AddRectangle(r);
    return;
  }
  path.AddArc(r.X, r.Y, cx, cy, 180, 90);
  path.AddArc(r.X + r.Width - cx, r.Y, cx, cy, 270, 90);
  path.AddArc(r.X + r.Width - cx, r.Y + r.Height - cy, cx, cy, 0, 90);
  path.AddArc(r.X, r.Y + r.Height - cy, cx, cy, 90, 90);
  path.CloseFigure();
}

// ---- Image cache ----
// Any thread may forget an image while the UI thread draws it: a drawing holds its own
// reference, so the bitmap goes when the last user lets go.
struct ImageCache {
  std::mutex lock;
  std::map<std::wstring, std::shared_ptr<Gdiplus::Bitmap>> images;
};
// Function-local static initialisation means concurrent first calls still create exactly one
// cache.
ImageCache& Cache() {
  static ImageCache* cache = new ImageCache;  // lives for the process (GDI+ objects at exit)
  return *cache;
}

std::wstring ResolvePath(const std::wstring& file) {
  // A drive-letter path (C:...) or a UNC path (\\server...) is used as given. Anything else is
  // relative to the resource path, so 'img\a.png' becomes the resource path followed by
  // 'img\a.png'. The resolved string is the cache key.
  if (file.size() > 1 && (file[1] == L':' || (file[0] == L'\\' && file[1] == L'\\'))) return file;
  return CPaintManagerUI::GetResourcePath() + file;
}

// Decodes the whole file into a premultiplied bitmap; the file is not kept open.
std::unique_ptr<Gdiplus::Bitmap> LoadBitmap(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  // Empty files and files over 64 MiB are refused, which also keeps the size within the DWORD that
  // ReadFile takes.
  if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > (64 << 20)) {
    CloseHandle(file);
    return nullptr;
  }
  // CreateStreamOnHGlobal needs an HGLOBAL. The block is moveable, so it is locked only while the
  // file is read into it.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size.QuadPart));
  if (!mem) {
    CloseHandle(file);
    return nullptr;
  }
  DWORD read = 0;
  void* data = GlobalLock(mem);
  BOOL ok = ReadFile(file, data, static_cast<DWORD>(size.QuadPart), &read, nullptr);
  GlobalUnlock(mem);
  CloseHandle(file);
  // A short read counts as failure, since the decoder needs the whole file.
  if (!ok || read != size.QuadPart) {
    GlobalFree(mem);
    return nullptr;
  }
  IStream* stream = nullptr;
  // With TRUE the stream owns mem from here on, so only stream->Release frees it. GlobalFree is
  // needed only when no stream was created.
  if (FAILED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
    GlobalFree(mem);
    return nullptr;
  }
  std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream));
  std::unique_ptr<Gdiplus::Bitmap> result;
  if (decoded && decoded->GetLastStatus() == Gdiplus::Ok && decoded->GetWidth() > 0) {
    // Copies the image into a new bitmap so the result no longer depends on the stream. decoded is
    // destroyed before the stream is released. A failed decode or a zero-width image yields null.
    result = std::make_unique<Gdiplus::Bitmap>(decoded->GetWidth(), decoded->GetHeight(), PixelFormat32bppPARGB);
    Gdiplus::Graphics g(result.get());
    g.DrawImage(decoded.get(), 0, 0, decoded->GetWidth(), decoded->GetHeight());
  }
  decoded.reset();
  stream->Release();
  return result;
}

std::shared_ptr<Gdiplus::Bitmap> GetImage(const std::wstring& file) {
  EnsureGdiplus();
  std::wstring path = ResolvePath(file);
  ImageCache& cache = Cache();
  // The lock is held across the file load. A miss therefore blocks other lookups until decoding
  // ends, but two threads never load the same path at the same time.
  std::lock_guard<std::mutex> guard(cache.lock);
  auto it = cache.images.find(path);
  // Returns a shared copy, so the caller keeps the bitmap even if ForgetImage removes the entry.
  if (it != cache.images.end()) return it->second;
  std::shared_ptr<Gdiplus::Bitmap> bitmap = LoadBitmap(path);
  if (!bitmap) return nullptr;  // not cached: a later download may provide the file
  cache.images[path] = bitmap;
  return bitmap;
}

// hasSource and hasDest tell an explicit rectangle apart from an absent one. An all-zero corner
// means no nine-grid.
struct ImageDesc {
  std::wstring file;
  RECT source = {0, 0, 0, 0};
  RECT corner = {0, 0, 0, 0};
  RECT dest = {0, 0, 0, 0};
  bool hasSource = false, hasDest = false;
};

ImageDesc ParseDesc(const std::wstring& desc) {
  ImageDesc out;
  // Without both an '=' and a quote, the whole trimmed string is the file name: ' a.png ' gives
  // 'a.png'.
  if (desc.find(L'=') == std::wstring::npos || desc.find(L'\'') == std::wstring::npos) {
    out.file = Trim(desc);
    return out;
  }
  size_t i = 0;
  // Reads key='value' pairs. The key is the trimmed text between the previous closing quote and
  // '=', and the value is taken verbatim. file='a.png' corner='4,4,4,4' gives file a.png and
  // corner {4,4,4,4}. Unknown keys are ignored, and parsing stops at the first pair with a missing
  // '=' or quote.
  while (i < desc.size()) {
    size_t eq = desc.find(L'=', i);
    if (eq == std::wstring::npos) break;
    std::wstring key = Trim(desc.substr(i, eq - i));
    size_t q1 = desc.find(L'\'', eq);
    if (q1 == std::wstring::npos) break;
    size_t q2 = desc.find(L'\'', q1 + 1);
    if (q2 == std::wstring::npos) break;
    std::wstring value = desc.substr(q1 + 1, q2 - q1 - 1);
    if (key == L"file") out.file = value;
    else if (key == L"source") out.source = ParseRect(value), out.hasSource = true;
    else if (key == L"corner") out.corner = ParseRect(value);
    else if (key == L"dest") out.dest = ParseRect(value), out.hasDest = true;
    i = q2 + 1;
  }
  return out;
}

}  // namespace

// Accepts an optional '#' or 0x prefix followed by hex digits. Six or fewer characters get an
// opaque alpha: '#FF0000' gives 0xFFFF0000 while '#80FF0000' keeps 0x80. Short forms are not
// expanded, so '#F00' gives 0xFF000F00. The character count includes anything after the digits.
DWORD ParseColor(const std::wstring& value) {
  std::wstring v = Trim(value);
  const wchar_t* p = v.c_str();
  if (*p == L'#') ++p;
  else if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) p += 2;
  size_t digits = wcslen(p);
  DWORD c = static_cast<DWORD>(wcstoul(p, nullptr, 16));
  if (digits <= 6) c |= 0xFF000000;
  return c;
}

// Missing values become 0, so '1,2' gives {1, 2, 0, 0}. Extra values are ignored.
RECT ParseRect(const std::wstring& value) {
  std::vector<int> v = ParseInts(value);
  v.resize(4, 0);
  return RECT{v[0], v[1], v[2], v[3]};
}

// Same rules as ParseRect with two values: '5' gives {5, 0}.
SIZE ParseSize(const std::wstring& value) {
  std::vector<int> v = ParseInts(value);
  v.resize(2, 0);
  return SIZE{v[0], v[1]};
}

// Only these three spellings are true; 'True' or 'yes' count as false.
bool ParseBool(const std::wstring& value) { return value == L"true" || value == L"1" || value == L"TRUE"; }

// Reads leading digits after an optional sign. Text with no number gives 0.
int ParseInt(const std::wstring& value) { return static_cast<int>(wcstol(value.c_str(), nullptr, 10)); }

// Clamps to [0, kMaxExtent] in 64 bits, so negative sizes become 0 and large ones cannot overflow
// int.
int ClampExtent(long long v) { return static_cast<int>(std::max(0LL, std::min<long long>(v, kMaxExtent))); }

// Margins may be negative, so each side is clamped to the range -kMaxExtent to kMaxExtent.
RECT ClampMargins(RECT rc) {
  auto clamp = [](LONG v) { return std::max<LONG>(-kMaxExtent, std::min<LONG>(v, kMaxExtent)); };
  return RECT{clamp(rc.left), clamp(rc.top), clamp(rc.right), clamp(rc.bottom)};
}

// Reads the value as long long before clamping, so a value like 99999999999 clamps to kMaxExtent
// instead of wrapping in int.
int ParseExtent(const std::wstring& value) { return ClampExtent(wcstoll(value.c_str(), nullptr, 10)); }

// Replaces only the horizontal bits and keeps the rest of current. Any value other than center or
// right gives left.
UINT ParseAlign(const std::wstring& value, UINT current) {
  current &= ~static_cast<UINT>(DT_LEFT | DT_CENTER | DT_RIGHT);
  if (value == L"center") return current | DT_CENTER;
  if (value == L"right") return current | DT_RIGHT;
  return current | DT_LEFT;
}

// Any value other than top or bottom, including an empty one, gives vertical centring.
UINT ParseVAlign(const std::wstring& value, UINT current) {
  current &= ~static_cast<UINT>(DT_TOP | DT_VCENTER | DT_BOTTOM);
  if (value == L"top") return current | DT_TOP;
  if (value == L"bottom") return current | DT_BOTTOM;
  return current | DT_VCENTER;
}

void FillColor(HDC hdc, const RECT& rc, DWORD argb) {
  // Fully transparent colours and empty or inverted rectangles draw nothing.
  if ((argb >> 24) == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
  if ((argb >> 24) == 0xFF) {
    // Opaque fills take the plain GDI path: ExtTextOutW with ETO_OPAQUE and no text paints rc in
    // the background colour. The DC's background colour stays changed afterwards.
    SetBkColor(hdc, ToColorRef(argb));
    ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    return;
  }
  // Translucent colours need GDI+ to blend with what is already drawn.
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  Gdiplus::SolidBrush brush(ToGdiColor(argb));
  g.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top), static_cast<INT>(rc.right - rc.left),
                  static_cast<INT>(rc.bottom - rc.top));
}

void FillRound(HDC hdc, const RECT& rc, SIZE round, DWORD argb) {
  if ((argb >> 24) == 0) return;
  // Without both radii, the rectangle is filled square through FillColor's opaque or blended path.
  if (round.cx <= 0 || round.cy <= 0) return FillColor(hdc, rc, argb);
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // Treats coordinates as pixel edges, so the antialiased shape covers rc's pixels instead of
  // being shifted by half a pixel.
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  Gdiplus::GraphicsPath path;
  AddRoundRect(path, Gdiplus::RectF(static_cast<float>(rc.left), static_cast<float>(rc.top),
                                    static_cast<float>(rc.right - rc.left), static_cast<float>(rc.bottom - rc.top)),
               static_cast<float>(round.cx), static_cast<float>(round.cy));
  Gdiplus::SolidBrush brush(ToGdiColor(argb));
  g.FillPath(&brush, &path);
}

void DrawBorder(HDC hdc, const RECT& rc, SIZE round, int size, DWORD argb) {
  if ((argb >> 24) == 0 || size <= 0) return;
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  // Square corners are drawn without antialiasing so straight edges stay crisp.
  if (round.cx > 0 && round.cy > 0) g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // Pixel centres sit on whole coordinates: a pen centred (size - 1) / 2 inside the edge paints
  // exactly the outer `size` pixels of rc.
  Gdiplus::Pen pen(ToGdiColor(argb), static_cast<float>(size));
  // Example: size 3 on rc from 0 to 10 gives inset 1 and width 7. The left stroke spans -0.5 to
  // 2.5 (pixels 0 to 2), and the right stroke, centred on 8, spans 6.5 to 9.5 (pixels 7 to 9).
  float inset = (size - 1) / 2.0f;
  Gdiplus::RectF r(rc.left + inset, rc.top + inset, rc.right - rc.left - size * 1.0f,
                   rc.bottom - rc.top - size * 1.0f);
  Gdiplus::GraphicsPath path;
  AddRoundRect(path, r, static_cast<float>(round.cx), static_cast<float>(round.cy));
  g.DrawPath(&pen, &path);
}

void DrawLine(HDC hdc, int x1, int y1, int x2, int y2, DWORD argb) {
  // Vertical and horizontal lines become one-pixel fills, which stay sharp and use FillColor's
  // opaque shortcut. The end coordinate is exclusive.
  if (x1 == x2) return FillColor(hdc, RECT{x1, y1, x1 + 1, y2}, argb);
  if (y1 == y2) return FillColor(hdc, RECT{x1, y1, x2, y1 + 1}, argb);
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen(ToGdiColor(argb), 1.0f);
  // Diagonal lines are drawn as antialiased one-pixel strokes.
  g.DrawLine(&pen, x1, y1, x2, y2);
}

void DrawCheck(HDC hdc, const RECT& rc, DWORD argb) {
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  float w = static_cast<float>(rc.right - rc.left), h = static_cast<float>(rc.bottom - rc.top);
  // Stroke width is one eighth of the box width, at least 1.6. The three points are fixed
  // fractions of the box, so the tick keeps its shape at any size.
  Gdiplus::Pen pen(ToGdiColor(argb), std::max(1.6f, w / 8.0f));
  pen.SetLineJoin(Gdiplus::LineJoinRound);
  pen.SetStartCap(Gdiplus::LineCapRound);
  pen.SetEndCap(Gdiplus::LineCapRound);
  Gdiplus::PointF pts[3] = {{rc.left + w * 0.22f, rc.top + h * 0.52f},
                            {rc.left + w * 0.42f, rc.top + h * 0.72f},
                            {rc.left + w * 0.78f, rc.top + h * 0.30f}};
  g.DrawLines(&pen, pts, 3);
}

void FillEllipse(HDC hdc, const RECT& rc, DWORD argb) {
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  Gdiplus::SolidBrush brush(ToGdiColor(argb));
  g.FillEllipse(&brush, Gdiplus::RectF(static_cast<float>(rc.left), static_cast<float>(rc.top),
                                       static_cast<float>(rc.right - rc.left), static_cast<float>(rc.bottom - rc.top)));
}

void DrawEllipse(HDC hdc, const RECT& rc, int size, DWORD argb) {
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen(ToGdiColor(argb), static_cast<float>(size));
  // Uses the same inset as DrawBorder, so a stroke of `size` pixels stays inside rc.
  float inset = (size - 1) / 2.0f;
  g.DrawEllipse(&pen, Gdiplus::RectF(rc.left + inset, rc.top + inset, rc.right - rc.left - size * 1.0f,
                                     rc.bottom - rc.top - size * 1.0f));
}

void DrawDot(HDC hdc, const RECT& rc, DWORD argb) {
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Keeps the middle 40% in each direction: a 20x20 box gives a dot from 6 to 14.
  RECT dot = {rc.left + w * 3 / 10, rc.top + h * 3 / 10, rc.right - w * 3 / 10, rc.bottom - h * 3 / 10};
  FillEllipse(hdc, dot, argb);
}

void DrawChevronDown(HDC hdc, const RECT& rc, DWORD argb) {
  EnsureGdiplus();
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen(ToGdiColor(argb), 1.5f);
  pen.SetStartCap(Gdiplus::LineCapRound);
  pen.SetEndCap(Gdiplus::LineCapRound);
  // A fixed shape 9 pixels wide and 4.5 high, centred in rc whatever rc's size.
  float cx = (rc.left + rc.right) / 2.0f, cy = (rc.top + rc.bottom) / 2.0f;
  Gdiplus::PointF pts[3] = {{cx - 4.5f, cy - 2.0f}, {cx, cy + 2.5f}, {cx + 4.5f, cy - 2.0f}};
  g.DrawLines(&pen, pts, 3);
}

bool DrawImage(HDC hdc, const RECT& rc, const std::wstring& desc) {
  // Returns false only when no file is named or the image cannot be loaded. Once the image is
  // loaded it returns true, even if every part turns out empty.
  if (desc.empty()) return false;
  ImageDesc s = ParseDesc(desc);
  if (s.file.empty()) return false;
  // held keeps the bitmap alive for the whole draw, even if another thread calls ForgetImage
  // meanwhile.
  std::shared_ptr<Gdiplus::Bitmap> held = GetImage(s.file);
  Gdiplus::Bitmap* image = held.get();
  if (!image) return false;
  int iw = static_cast<int>(image->GetWidth()), ih = static_cast<int>(image->GetHeight());
  // The source rectangle is clipped to the image only at its right and bottom.
  RECT src = s.hasSource ? s.source : RECT{0, 0, iw, ih};
  src.right = std::min<LONG>(src.right, iw);
  src.bottom = std::min<LONG>(src.bottom, ih);
  RECT dst = rc;
  // dest is relative to rc's top-left: dest='2,2,18,18' in an rc at (100,50) draws from (102,52)
  // to (118,68).
  if (s.hasDest) dst = RECT{rc.left + s.dest.left, rc.top + s.dest.top, rc.left + s.dest.right, rc.top + s.dest.bottom};
  Gdiplus::Graphics g(hdc);
  ClipLikeGdi(g, hdc);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  // Skips empty or inverted cells, such as the middle column when the corners are wider than the
  // destination.
  auto part = [&](LONG dl, LONG dt, LONG dr, LONG db, LONG sl, LONG st, LONG sr, LONG sb) {
    if (dr <= dl || db <= dt || sr <= sl || sb <= st) return;
    g.DrawImage(image, Gdiplus::Rect(dl, dt, dr - dl, db - dt), sl, st, sr - sl, sb - st, Gdiplus::UnitPixel);
  };
  const RECT& c = s.corner;
  if (c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0) {
    part(dst.left, dst.top, dst.right, dst.bottom, src.left, src.top, src.right, src.bottom);
    return true;
  }
  // Nine-grid: corners keep their size, edges and centre stretch.
  LONG dx[4] = {dst.left, dst.left + c.left, dst.right - c.right, dst.right};
  LONG dy[4] = {dst.top, dst.top + c.top, dst.bottom - c.bottom, dst.bottom};
  LONG sx[4] = {src.left, src.left + c.left, src.right - c.right, src.right};
  LONG sy[4] = {src.top, src.top + c.top, src.bottom - c.bottom, src.bottom};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      part(dx[col], dy[row], dx[col + 1], dy[row + 1], sx[col], sy[row], sx[col + 1], sy[row + 1]);
  return true;
}

// Reports the full bitmap size, ignoring source, and loads the image into the cache as a side
// effect. A missing or unloadable file gives 0 by 0.
SIZE ImageSize(const std::wstring& desc) {
  ImageDesc s = ParseDesc(desc);
  std::shared_ptr<Gdiplus::Bitmap> image = s.file.empty() ? nullptr : GetImage(s.file);
  if (!image) return SIZE{0, 0};
  return SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
}

// Drops the entry for the resolved path, so the next GetImage reads the file again. last is
// declared before the guard and is therefore destroyed after the lock is released. Drawings that
// still hold the bitmap keep it until they finish.
void ForgetImage(const std::wstring& file) {
  std::shared_ptr<Gdiplus::Bitmap> last;  // released outside the lock
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto it = cache.images.find(ResolvePath(file));
  if (it == cache.images.end()) return;
  last = std::move(it->second);
  cache.images.erase(it);
}

void DrawPlainText(HDC hdc, const std::wstring& text, RECT rc, DWORD argb, HFONT font, UINT style) {
  if (text.empty()) return;
  // Selects font and restores the previous one at the end, but the background mode and text colour
  // stay changed. DT_NOPREFIX is always added, so '&' is drawn literally.
  HGDIOBJ old = SelectObject(hdc, font);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, ToColorRef(argb));
  if ((style & DT_SINGLELINE) == 0 && (style & DT_VCENTER)) {
    // DrawText centres vertically only single lines: measure and offset multi-line text.
    RECT calc = rc;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &calc, (style & ~DT_VCENTER) | DT_CALCRECT);
    int h = calc.bottom - calc.top;
    // Example: an rc 100 high with text measuring 40 moves top down by 30. Text taller than rc
    // keeps its top.
    if (h < rc.bottom - rc.top) rc.top += (rc.bottom - rc.top - h) / 2;
    style &= ~DT_VCENTER;
  }
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, style | DT_NOPREFIX);
  SelectObject(hdc, old);
}

void LayoutHtml(HDC hdc, const html::Text& text, const RECT& rc, HFONT font, UINT style,
                std::vector<HtmlPiece>* pieces) {
  // Every piece is measured with font, and each line is that font's tmHeight high, whatever font
  // DrawHtml later uses for links.
  pieces->clear();
  HGDIOBJ old = SelectObject(hdc, font);
  TEXTMETRICW tm;
  GetTextMetricsW(hdc, &tm);
  const int lineHeight = tm.tmHeight;
  // Split into lines of pieces with their widths.
  struct Line {
    std::vector<HtmlPiece> items;
    int width = 0;
  };
  std::vector<Line> lines(1);
  for (const html::Run& run : text.runs) {
    size_t start = 0;
    // Splits each run at '\n'. Text before a newline ends the current line and the rest starts a
    // new one, so 'ab\ncd' gives two lines. Runs without newlines continue the current line. The
    // <= lets a trailing newline open an empty line.
    while (start <= run.text.size()) {
      size_t nl = run.text.find(L'\n', start);
      std::wstring part = run.text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
      if (!part.empty()) {
        SIZE sz = {0, 0};
        GetTextExtentPoint32W(hdc, part.c_str(), static_cast<int>(part.size()), &sz);
        HtmlPiece piece;
        piece.text = part;
        piece.link = run.link;
        // rc.right temporarily holds the piece width until the piece is positioned below.
        piece.rc = RECT{0, 0, sz.cx, lineHeight};
        lines.back().width += sz.cx;
        lines.back().items.push_back(std::move(piece));
      }
      if (nl == std::wstring::npos) break;
      lines.emplace_back();
      start = nl + 1;
    }
  }
  const int total = lineHeight * static_cast<int>(lines.size());
  int y = rc.top;
  // Placement uses the height of all lines: three 16-pixel lines in a 100-pixel rc with DT_VCENTER
  // start at top + 26.
  if (style & DT_VCENTER) y = rc.top + (rc.bottom - rc.top - total) / 2;
  else if (style & DT_BOTTOM) y = rc.bottom - total;
  for (Line& line : lines) {
    int x = rc.left;
    // Each line is aligned on its own and never starts left of rc.left, even when it is wider than
    // rc.
    if (style & DT_CENTER) x = rc.left + std::max(0, static_cast<int>(rc.right - rc.left - line.width) / 2);
    else if (style & DT_RIGHT) x = std::max<int>(rc.left, rc.right - line.width);
    for (HtmlPiece& piece : line.items) {
      int w = piece.rc.right;
      // A piece is cut at rc.right. The first piece starting at or past the right edge ends the
      // line, and the rest of that line is dropped.
      piece.rc = RECT{x, y, std::min<LONG>(x + w, rc.right), y + lineHeight};
      x += w;
      if (piece.rc.right <= piece.rc.left) break;
      pieces->push_back(piece);
    }
    y += lineHeight;
  }
  SelectObject(hdc, old);
}

void DrawHtml(HDC hdc, const std::vector<HtmlPiece>& pieces, HFONT font, HFONT linkFont, DWORD textColor,
              DWORD linkColor, int hotLink, DWORD hotLinkColor) {
  SetBkMode(hdc, TRANSPARENT);
  // Remembers the DC's font so it is restored after the loop. The background mode and text colour
  // stay changed.
  HGDIOBJ old = SelectObject(hdc, font);
  for (const HtmlPiece& piece : pieces) {
    bool link = piece.link >= 0;
    SelectObject(hdc, link ? linkFont : font);
    // Pieces with a negative link are plain text. The link equal to hotLink gets hotLinkColor.
    DWORD color = !link ? textColor : (piece.link == hotLink ? hotLinkColor : linkColor);
    SetTextColor(hdc, ToColorRef(color));
    RECT r = piece.rc;
    // Drawn as a single line with an end ellipsis, so a piece cut at rc.right by LayoutHtml ends
    // in an ellipsis instead of a partial glyph.
    DrawTextW(hdc, piece.text.c_str(), static_cast<int>(piece.text.size()), &r,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP | DT_END_ELLIPSIS);
  }
  SelectObject(hdc, old);
}

HDC MeasureDC() {
  // One memory DC compatible with the screen, created on the first call and shared for the rest of
  // the process, for measuring text without a window.
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace render
}  // namespace DuiLib
