// Writes the library's cursor files into the folder given on the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "capture/cursor_art.h"

// Writes one .cur file per drawn cursor into the folder, printing each path; it exits with 2 on a
// wrong argument count and with 1 at the first file it cannot write, leaving files already written
// in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clipshot_draw_cursors FOLDER\n");
    return 2;
  }
  for (const clipshot::CursorArt& art : clipshot::DrawCursors()) {
    const std::string path = std::string(argv[1]) + "/" + art.fileName;
    const std::vector<uint8_t> bytes = clipshot::EncodeCursorFile(art);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    if (f) {
      ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      // Closing flushes buffered bytes, so a failed close also counts as a failed write even when
      // fwrite took every byte.
      ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) {
      std::fprintf(stderr, "clipshot_draw_cursors: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
