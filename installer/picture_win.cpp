#include "installer/picture_win.h"

#include <ocidl.h>
#include <olectl.h>
// gdiplus.h needs the COM stream types that a lean windows.h leaves out.
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace installer {
namespace {

// A stream over a copy of the bytes; the caller releases it.
IStream* StreamOnBytes(const std::string& bytes) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!mem) return nullptr;
  std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
  GlobalUnlock(mem);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
    GlobalFree(mem);
    return nullptr;
  }
  return stream;
}

SIZE Fit(SIZE natural, int maxWidth, int maxHeight) {
  if (natural.cx <= 0 || natural.cy <= 0) return {0, 0};
  if (natural.cx <= maxWidth && natural.cy <= maxHeight) return natural;
  // Shrink by the tighter of the two ratios, in integers (no rounding past the limits).
  if (int64_t(natural.cx) * maxHeight >= int64_t(natural.cy) * maxWidth)
    return {maxWidth, std::max<LONG>(1, LONG(int64_t(natural.cy) * maxWidth / natural.cx))};
  return {std::max<LONG>(1, LONG(int64_t(natural.cx) * maxHeight / natural.cy)), maxHeight};
}

// A top-down 32-bit bitmap selected into a memory DC for the lifetime of this object.
class Canvas {
 public:
  Canvas(int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    pixels_ = size_t(width) * size_t(height);
    dc_ = CreateCompatibleDC(nullptr);
    if (bitmap_ && dc_) old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    if (dc_) {
      if (old_) SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  bool ok() const { return old_ != nullptr && bits_; }
  HDC dc() const { return dc_; }
  // Every pixel fully opaque: what is drawn is final, and a control must not blend it again.
  void Opaque() {
    GdiFlush();
    for (size_t i = 0; i < pixels_; ++i) static_cast<uint32_t*>(bits_)[i] |= 0xFF000000u;
  }
  // Hands the bitmap over (deselected); the canvas is spent.
  HBITMAP Release() {
    SelectObject(dc_, old_);
    old_ = nullptr;
    return std::exchange(bitmap_, nullptr);
  }

 private:
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
  size_t pixels_ = 0;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Loads the picture through OLE; size picks the bitmap's size from the picture's own.
HBITMAP OlePicture(const std::string& bytes, const std::function<SIZE(SIZE)>& size, SIZE* made) {
  if (bytes.empty()) return nullptr;
  IStream* stream = StreamOnBytes(bytes);
  if (!stream) return nullptr;
  IPicture* picture = nullptr;
  HBITMAP out = nullptr;
  if (SUCCEEDED(OleLoadPicture(stream, LONG(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)))) {
    OLE_XSIZE_HIMETRIC hw = 0;
    OLE_YSIZE_HIMETRIC hh = 0;
    picture->get_Width(&hw);
    picture->get_Height(&hh);
    HDC screen = GetDC(nullptr);
    const SIZE natural{MulDiv(hw, GetDeviceCaps(screen, LOGPIXELSX), 2540), MulDiv(hh, GetDeviceCaps(screen, LOGPIXELSY), 2540)};
    ReleaseDC(nullptr, screen);
    const SIZE s = size(natural);
    if (s.cx > 0 && s.cy > 0) {
      Canvas canvas(s.cx, s.cy);
      if (canvas.ok() && SUCCEEDED(picture->Render(canvas.dc(), 0, 0, s.cx, s.cy, 0, hh, hw, -hh, nullptr))) {
        out = canvas.Release();
        if (made) *made = s;
      }
    }
    picture->Release();
  }
  stream->Release();
  return out;
}

// Draws a PNG with its alpha channel over the background colour through GDI+.
HBITMAP PngOver(const std::string& bytes, int maxWidth, int maxHeight, COLORREF background, SIZE* made) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return nullptr;
  HBITMAP out = nullptr;
  if (IStream* stream = StreamOnBytes(bytes)) {
    {  // GDI+ objects end before GDI+ shuts down
      Gdiplus::Bitmap image(stream, FALSE);
      if (image.GetLastStatus() == Gdiplus::Ok) {
        const SIZE s = Fit({LONG(image.GetWidth()), LONG(image.GetHeight())}, maxWidth, maxHeight);
        if (s.cx > 0 && s.cy > 0) {
          Canvas canvas(s.cx, s.cy);
          if (canvas.ok()) {
            Gdiplus::Graphics g(canvas.dc());
            g.Clear(Gdiplus::Color(GetRValue(background), GetGValue(background), GetBValue(background)));
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            if (g.DrawImage(&image, 0, 0, s.cx, s.cy) == Gdiplus::Ok) {
              g.Flush(Gdiplus::FlushIntentionSync);
              canvas.Opaque();
              out = canvas.Release();
              *made = s;
            }
          }
        }
      }
    }
    stream->Release();
  }
  Gdiplus::GdiplusShutdown(token);
  return out;
}

}  // namespace

HBITMAP BitmapFromPictureBytes(const std::string& bytes, int width, int height) {
  return OlePicture(
      bytes, [&](SIZE natural) { return width > 0 && height > 0 ? SIZE{width, height} : natural; }, nullptr);
}

bool IsPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

FittedPicture FitPicture(const std::string& bytes, int maxWidth, int maxHeight, COLORREF background) {
  FittedPicture out;
  if (bytes.empty() || maxWidth <= 0 || maxHeight <= 0) return out;
  SIZE made{0, 0};
  out.bitmap = IsPng(bytes) ? PngOver(bytes, maxWidth, maxHeight, background, &made)
                            : OlePicture(bytes, [&](SIZE natural) { return Fit(natural, maxWidth, maxHeight); }, &made);
  if (out.bitmap) {
    out.width = made.cx;
    out.height = made.cy;
  }
  return out;
}

void SetStaticBitmap(HWND control, HBITMAP bitmap) {
  SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

}  // namespace installer
