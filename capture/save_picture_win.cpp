/*
 * Saves a bitmap through GDI+ in four steps: start a session for the call, choose an encoder by
 * the path's extension, write the image to a temporary file in the target's folder, then move that
 * file over the target. Every failing step returns through Fail with a system error code, and
 * deletes the temporary file once it exists.
 */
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
  // The reported byte size covers the codec array plus the strings its entries point into, so the
  // buffer is sized in bytes rather than by count.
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

bool Fail(DWORD code, DWORD* error) {
  if (error) *error = code;
  return false;
}

// The folder part of a path ("." when there is none).
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  // Root folders keep their separator: "\\a.png" gives "\\" and "C:\\a.png" gives "C:\\", not the
  // drive-relative "C:".
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

}  // namespace

bool SavePicture(HBITMAP bitmap, std::wstring_view path, DWORD* error) {
  if (!bitmap || path.empty()) return Fail(ERROR_INVALID_PARAMETER, error);
  GdiplusSession gdiplus;
  if (!gdiplus.ok()) return Fail(ERROR_DLL_INIT_FAILED, error);
  CLSID encoder;
  if (!EncoderForExtension(ExtensionOf(path), &encoder)) return Fail(ERROR_NOT_SUPPORTED, error);
  const std::wstring file(path);
  wchar_t temp[MAX_PATH + 1] = {};
  // With 0 as the unique number the call creates the empty file itself, so every later failure has
  // to delete it.
  if (!GetTempFileNameW(FolderOf(file).c_str(), L"cs", 0, temp)) return Fail(GetLastError(), error);
  bool written;
  {
    // The image must be gone before the session ends.
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
    // A failed FromHBITMAP shows up as a null pointer or a non-Ok status, and either one is
    // reported as a write fault.
    written = image && image->GetLastStatus() == Gdiplus::Ok && image->Save(temp, &encoder, nullptr) == Gdiplus::Ok;
  }
  if (!written) {
    DeleteFileW(temp);
    return Fail(ERROR_WRITE_FAULT, error);
  }
  if (!MoveFileExW(temp, file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD code = GetLastError();
    DeleteFileW(temp);
    return Fail(code, error);
  }
  if (error) *error = ERROR_SUCCESS;
  return true;
}

}  // namespace clipshot
