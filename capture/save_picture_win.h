// Encoding a bitmap into a picture file with the system image encoders (GDI+).
#pragma once

#include <windows.h>

#include <string_view>

namespace clipshot {

// Writes `bitmap` to `path` with the first encoder whose extension list holds the path's
// extension. The picture is written to a temporary file in the same folder and then moved over
// `path`, so a failed save never leaves a half-written or emptied file. False when GDI+ cannot
// start, no encoder matches, the bitmap is null, or encoding or writing fails; `error` (when not
// null) then gets a system error code saying why.
bool SavePicture(HBITMAP bitmap, std::wstring_view path, DWORD* error = nullptr);

}  // namespace clipshot
