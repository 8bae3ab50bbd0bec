// Encoding a bitmap into a picture file with the system image encoders (GDI+).
#pragma once

#include <windows.h>

#include <string_view>

namespace clipshot {

// Writes `bitmap` to `path` with the first encoder whose extension list holds the path's
// extension. False when GDI+ cannot start, no encoder matches, the bitmap is null, or encoding
// or writing fails.
bool SavePicture(HBITMAP bitmap, std::wstring_view path);

}  // namespace clipshot
