// Pictures the packages carry (JPEG, BMP, GIF through the system's OLE picture loader; PNG with
// its transparency through GDI+) as bitmaps.
#pragma once

#include <windows.h>

#include <string>

namespace installer {

// A bitmap of the picture scaled to width x height (0, 0: its own size); null when the bytes
// are no picture. The caller deletes it.
HBITMAP BitmapFromPictureBytes(const std::string& bytes, int width = 0, int height = 0);

// Whether the bytes begin with the PNG signature.
bool IsPng(const std::string& bytes);

// A picture fitted into maxWidth x maxHeight: shrunk to fit with its proportions kept, never
// enlarged. A PNG is drawn with its transparency over `background` (the colour of what lies
// behind it); any other picture is a plain bitmap. bitmap is null when the bytes are no picture.
struct FittedPicture {
  HBITMAP bitmap = nullptr;  // the caller deletes it
  int width = 0, height = 0;
};
FittedPicture FitPicture(const std::string& bytes, int maxWidth, int maxHeight, COLORREF background);

// A static control showing the bitmap (SS_BITMAP); keeps nothing itself.
void SetStaticBitmap(HWND control, HBITMAP bitmap);

}  // namespace installer
