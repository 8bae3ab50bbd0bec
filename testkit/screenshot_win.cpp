/*
 * Captures what is on screen and saves it as PNG for tests to inspect. SaveScreenshot copies the
 * window's rectangle, or the whole virtual screen, from the screen DC into a compatible bitmap. It
 * then hands the bitmap to SaveBitmapAsPng, which starts GDI+ only for the length of one encode
 * and writes into ScreenshotFolder. The copy takes the screen pixels, so windows lying on top show
 * up in it; IsUncovered tests for that by sampling a grid of points. PumpMessages lets windows
 * paint before a capture.
 */
#include "testkit/screenshot_win.h"

#include <objidl.h>  // gdiplus.h needs it, and WIN32_LEAN_AND_MEAN leaves it out
#include <gdiplus.h>

#include <memory>
#include <vector>

namespace yy::testkit {
namespace {

// Pairs GdiplusStartup with GdiplusShutdown; shutdown runs only when startup succeeded, and
// copying is deleted so the token is shut down only once.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

// Two calls: the first reports how many encoders there are and how many bytes they need. That byte
// count covers the ImageCodecInfo array plus the strings it points to, so the buffer is sized in
// bytes rather than as `count` structures.
bool FindEncoder(const wchar_t* mimeType, CLSID* clsid) {
  UINT count = 0, bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<BYTE> storage(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, mimeType) == 0) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// Deleters that let unique_ptr free a memory DC and a GDI object on every return path.
struct DcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

}  // namespace

std::wstring ScreenshotFolder() {
  wchar_t module[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  // n is the number of characters copied, so no terminator is needed.
  std::wstring folder(module, n);
  // Keeps everything up to and including the last separator; with no separator, npos + 1 is 0 and
  // the folder becomes a relative "screenshots".
  folder.resize(folder.find_last_of(L"\\/") + 1);
  folder += L"screenshots";
  // A failure here, including the folder already existing, is ignored; the PNG save then reports
  // any real problem.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path) {
  GdiplusSession gdiplus;
  if (!gdiplus.ok()) return false;
  CLSID png;
  if (!FindEncoder(L"image/png", &png)) return false;
  // Declared after the session, so the GDI+ bitmap is destroyed before GdiplusShutdown runs.
  Gdiplus::Bitmap image(bitmap, nullptr);
  return image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

std::wstring SaveScreenshot(HWND hwnd, const std::wstring& name) {
  RECT area;
  if (hwnd) {
    if (!GetWindowRect(hwnd, &area)) return {};
  } else {
    // The virtual screen spans every monitor, and its left and top can be negative.
    area.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    area.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return {};

  HDC screen = GetDC(nullptr);
  std::unique_ptr<HDC__, DcDeleter> memory(CreateCompatibleDC(screen));
  std::unique_ptr<std::remove_pointer_t<HBITMAP>, ObjectDeleter> bitmap(
      CreateCompatibleBitmap(screen, width, height));
  bool copied = false;
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    // Copies screen pixels at the window's rectangle, frame included, so anything covering the
    // window is captured too.
    copied = BitBlt(memory.get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    // The old bitmap is selected back so ours is no longer held by the DC when GDI+ reads it and
    // the deleter frees it.
    SelectObject(memory.get(), old);
  }
  // The screen DC is released before the early return as well.
  ReleaseDC(nullptr, screen);
  if (!copied) return {};

  std::wstring path = ScreenshotFolder() + L"\\" + name + L".png";
  // The bitmap is still alive here: its unique_ptr frees it only on return.
  return SaveBitmapAsPng(bitmap.get(), path) ? path : std::wstring();
}

bool IsUncovered(HWND hwnd) {
  RECT area;
  if (!hwnd || !IsWindowVisible(hwnd) || IsIconic(hwnd) || !GetWindowRect(hwnd, &area)) return false;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;
  // A window with a region (rounded corners) owns only the points inside it.
  std::unique_ptr<std::remove_pointer_t<HRGN>, ObjectDeleter> region(CreateRectRgn(0, 0, 0, 0));
  // GetWindowRgn fills the region with window-relative coordinates, the same x and y offsets used
  // below; ERROR means no region, and then the whole rectangle counts.
  const bool shaped = region && GetWindowRgn(hwnd, region.get()) != ERROR;
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      // Nine points per axis, corners included. For a width of 640, x runs 0, 79, 159, 239, 319,
      // 399, 479, 559, 639.
      const int x = (width - 1) * i / kSteps, y = (height - 1) * j / kSteps;
      if (shaped && !PtInRegion(region.get(), x, y)) continue;
      const HWND found = WindowFromPoint(POINT{area.left + x, area.top + y});
      // Child controls belong to the window, so the hit is compared by its root window.
      if (!found || GetAncestor(found, GA_ROOT) != hwnd) return false;
    }
  }
  return true;
}

void PumpMessages(DWORD milliseconds) {
  // GetTickCount64 does not wrap, so end - now below never underflows while now < end.
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    MSG msg;
    // Drains the queue before checking the time, so even 0 milliseconds handles what is already
    // waiting.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    // Sleeps until the deadline or until a new message arrives, whichever comes first, then drains
    // again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

}  // namespace yy::testkit
