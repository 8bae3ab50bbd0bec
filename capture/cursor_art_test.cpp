#include "capture/cursor_art.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace clipshot {
namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CursorArt, CheckedInFilesMatchTheDrawing) {
  for (const CursorArt& art : DrawCursors()) {
    const std::string path = std::string(CLIPSHOT_CURSOR_DIR) + "/" + art.fileName;
    EXPECT_EQ(ReadFile(path), EncodeCursorFile(art))
        << path << " is stale: run clipshot_draw_cursors " << CLIPSHOT_CURSOR_DIR;
  }
}

TEST(CursorArt, FileLayoutAndHotSpots) {
  const std::vector<CursorArt> all = DrawCursors();
  ASSERT_EQ(all.size(), 6u);
  const int ids[] = {5001, 5002, 5004, 5005, 5006, 5007};
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].resourceId, ids[i]);

  const CursorArt& arrow = all[0];
  EXPECT_EQ(arrow.hotX, 2);
  EXPECT_EQ(arrow.hotY, 4);
  EXPECT_EQ(arrow.pixels[4 * kCursorSize + 2], 0xFF000000u);  // the tip is ink
  const std::vector<uint8_t> file = EncodeCursorFile(arrow);
  ASSERT_EQ(file.size(), 22u + 40 + 32 * 32 * 4 + 32 * 4);
  EXPECT_EQ(file[2], 2);   // cursor, not icon
  EXPECT_EQ(file[10], 2);  // hot spot x
  EXPECT_EQ(file[12], 4);  // hot spot y
  // The AND mask's first byte is the bottom row's left edge: transparent.
  EXPECT_EQ(file[22 + 40 + 32 * 32 * 4], 0xFF);

  for (const CursorArt& art : all) {
    // Hot spots of the sizing cursors sit on ink.
    EXPECT_NE(art.pixels[art.hotY * kCursorSize + art.hotX] >> 24, 0u) << art.fileName;
  }
}

}  // namespace
}  // namespace clipshot
