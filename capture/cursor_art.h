// The library's cursors, drawn in code and written as Windows .cur files.
//
// The .cur files under cursors/ are what the resource script compiles in. They are generated
// by clipshot_draw_cursors from this drawing code and checked in (a cross build cannot run a
// host tool); a test checks that the files still match the drawing.
//   build/native/bin/clipshot_draw_cursors capture/cursors
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clipshot {

struct CursorArt {
  int resourceId;         // 5001, 5002, 5004-5007
  const char* fileName;   // under cursors/
  int hotX, hotY;
  std::vector<uint32_t> pixels;  // 32 x 32, row 0 at the top, 0xAARRGGBB; alpha 0 or 255
};

constexpr int kCursorSize = 32;

// Every cursor of the library, in resource-id order.
std::vector<CursorArt> DrawCursors();

// The .cur file for one cursor: one 32 x 32 image, 32 bits per pixel with an AND mask.
std::vector<uint8_t> EncodeCursorFile(const CursorArt& art);

}  // namespace clipshot
