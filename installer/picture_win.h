// Pictures the packages carry (JPEG, BMP, GIF) as bitmaps, through the system's OLE picture loader.
#pragma once

#include <windows.h>

#include <string>

namespace installer {

// A bitmap of the picture scaled to width x height (0, 0: its own size); null when the bytes
// are no picture. The caller deletes it.
HBITMAP BitmapFromPictureBytes(const std::string& bytes, int width = 0, int height = 0);

// A static control showing the bitmap (SS_BITMAP); keeps nothing itself.
void SetStaticBitmap(HWND control, HBITMAP bitmap);

}  // namespace installer
