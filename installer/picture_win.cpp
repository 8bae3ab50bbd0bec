#include "installer/picture_win.h"

#include <ocidl.h>
#include <olectl.h>

#include <cstring>

namespace installer {

HBITMAP BitmapFromPictureBytes(const std::string& bytes, int width, int height) {
  if (bytes.empty()) return nullptr;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!mem) return nullptr;
  std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
  GlobalUnlock(mem);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
    GlobalFree(mem);
    return nullptr;
  }
  IPicture* picture = nullptr;
  HBITMAP out = nullptr;
  if (SUCCEEDED(OleLoadPicture(stream, LONG(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)))) {
    OLE_XSIZE_HIMETRIC hw = 0;
    OLE_YSIZE_HIMETRIC hh = 0;
    picture->get_Width(&hw);
    picture->get_Height(&hh);
    HDC screen = GetDC(nullptr);
    if (width <= 0 || height <= 0) {
      width = MulDiv(hw, GetDeviceCaps(screen, LOGPIXELSX), 2540);
      height = MulDiv(hh, GetDeviceCaps(screen, LOGPIXELSY), 2540);
    }
    HDC dc = CreateCompatibleDC(screen);
    out = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, out);
    picture->Render(dc, 0, 0, width, height, 0, hh, hw, -hh, nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    picture->Release();
  }
  stream->Release();
  return out;
}

void SetStaticBitmap(HWND control, HBITMAP bitmap) {
  SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

}  // namespace installer
