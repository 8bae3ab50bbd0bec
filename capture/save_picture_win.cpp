#include "capture/save_picture_win.h"

#include <objidl.h>  // gdiplus.h needs it, and WIN32_LEAN_AND_MEAN leaves it out
#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/picture_format.h"

namespace clipshot {
namespace {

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

bool EncoderForExtension(std::wstring_view extension, CLSID* clsid) {
  UINT count = 0, bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<BYTE> storage(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].FilenameExtension &&
        PatternsHaveExtension(codecs[i].FilenameExtension, extension)) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SavePicture(HBITMAP bitmap, std::wstring_view path) {
  if (!bitmap || path.empty()) return false;
  GdiplusSession gdiplus;
  if (!gdiplus.ok()) return false;
  CLSID encoder;
  if (!EncoderForExtension(ExtensionOf(path), &encoder)) return false;
  const std::wstring file(path);
  // The image must be gone before the session ends.
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return false;
  return image->Save(file.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

}  // namespace clipshot
