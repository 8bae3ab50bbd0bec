#include "capture/cursor_art.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace clipshot {
namespace {

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTeal = 0xFF0A6482;  // the tracker colour, RGB(10, 100, 130)

using Pixels = std::vector<uint32_t>;

// The capture arrow, tip at (0, 0): 'X' outline, '.' fill.
const char* const kArrowArt[] = {
    "X",
    "XX",
    "X.X",
    "X..X",
    "X...X",
    "X....X",
    "X.....X",
    "X......X",
    "X.......X",
    "X........X",
    "X.....XXXXX",
    "X..X..X",
    "X.X X..X",
    "XX  X..X",
    "X    X..X",
    "     X..X",
    "      XX",
};

// Every clear pixel next to an opaque one becomes white, so black shapes show on dark screens.
void AddHalo(Pixels& p) {
  const Pixels ink = p;
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      if (ink[y * kCursorSize + x] != kClear) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < kCursorSize && ny < kCursorSize &&
                 ink[ny * kCursorSize + nx] != kClear;
        }
      }
      if (near) p[y * kCursorSize + x] = kWhite;
    }
  }
}

Pixels DrawArrow(int tipX, int tipY) {
  Pixels p(kCursorSize * kCursorSize, kClear);
  int row = 0;
  for (const char* line : kArrowArt) {
    for (int col = 0; line[col]; ++col) {
      const uint32_t c = line[col] == 'X' ? kBlack : line[col] == '.' ? kTeal : kClear;
      p[(tipY + row) * kCursorSize + tipX + col] = c;
    }
    ++row;
  }
  AddHalo(p);
  return p;
}

// Adds a double-headed arrow through the centre along (ux, uy) (unit length) in black; the
// heads reach at most `headWidth` pixels to each side.
void InkDoubleArrow(Pixels& p, double ux, double uy, double headWidth) {
  constexpr int kCentre = 15;
  constexpr double kTip = 11.0, kHeadBase = 6.0, kShaft = 0.8;
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      const double dx = x - kCentre, dy = y - kCentre;
      const double along = std::fabs(dx * ux + dy * uy);
      const double across = std::fabs(-dx * uy + dy * ux);
      const bool shaft = along <= kTip && across <= kShaft;
      const bool head = along >= kHeadBase && along <= kTip &&
                        across <= std::min(headWidth, kTip - along + 0.3);
      if (shaft || head) p[y * kCursorSize + x] = kBlack;
    }
  }
}

Pixels DrawSizer(std::initializer_list<std::pair<double, double>> directions) {
  Pixels p(kCursorSize * kCursorSize, kClear);
  // Four heads need to be slimmer than two to stay apart.
  const double headWidth = directions.size() > 1 ? 3.0 : 5.0;
  for (const auto& d : directions) InkDoubleArrow(p, d.first, d.second, headWidth);
  AddHalo(p);
  return p;
}

void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<CursorArt> DrawCursors() {
  const double d = std::sqrt(0.5);
  std::vector<CursorArt> cursors;
  cursors.push_back({5001, "capture.cur", 2, 4, DrawArrow(2, 4)});
  cursors.push_back({5002, "size_nwse.cur", 15, 15, DrawSizer({{d, d}})});
  cursors.push_back({5004, "size_nesw.cur", 15, 15, DrawSizer({{d, -d}})});
  cursors.push_back({5005, "move.cur", 15, 15, DrawSizer({{1, 0}, {0, 1}})});
  cursors.push_back({5006, "size_we.cur", 15, 15, DrawSizer({{1, 0}})});
  cursors.push_back({5007, "size_ns.cur", 15, 15, DrawSizer({{0, 1}})});
  return cursors;
}

std::vector<uint8_t> EncodeCursorFile(const CursorArt& art) {
  constexpr uint32_t kHeaderSize = 40;
  constexpr uint32_t kColourBytes = kCursorSize * kCursorSize * 4;
  constexpr uint32_t kMaskBytes = kCursorSize * 4;  // 32 one-bit pixels per row, 4-byte rows
  constexpr uint32_t kImageBytes = kHeaderSize + kColourBytes + kMaskBytes;
  constexpr uint32_t kImageOffset = 6 + 16;

  std::vector<uint8_t> out;
  // File header: reserved, type 2 (cursor), one image.
  Put16(out, 0);
  Put16(out, 2);
  Put16(out, 1);
  // Directory entry: size, no palette, hot spot, image size and offset.
  out.push_back(kCursorSize);
  out.push_back(kCursorSize);
  out.push_back(0);
  out.push_back(0);
  Put16(out, static_cast<unsigned>(art.hotX));
  Put16(out, static_cast<unsigned>(art.hotY));
  Put32(out, kImageBytes);
  Put32(out, kImageOffset);
  // Bitmap header: the height counts the colour image and the mask.
  Put32(out, kHeaderSize);
  Put32(out, kCursorSize);
  Put32(out, 2 * kCursorSize);
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // uncompressed
  Put32(out, kColourBytes + kMaskBytes);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  // Colour rows bottom-up, blue green red alpha.
  for (int y = kCursorSize - 1; y >= 0; --y) {
    for (int x = 0; x < kCursorSize; ++x) {
      const uint32_t c = art.pixels[y * kCursorSize + x];
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c >> 16));
      out.push_back(static_cast<uint8_t>(c >> 24));
    }
  }
  // AND mask rows bottom-up: 1 where the screen shows through.
  for (int y = kCursorSize - 1; y >= 0; --y) {
    for (int byte = 0; byte < kCursorSize / 8; ++byte) {
      uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if ((art.pixels[y * kCursorSize + byte * 8 + bit] >> 24) == 0) bits |= 0x80 >> bit;
      }
      out.push_back(bits);
    }
  }
  return out;
}

}  // namespace clipshot
