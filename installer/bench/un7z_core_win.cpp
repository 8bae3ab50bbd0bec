// The un7z extraction core as a Windows program, for the install benchmark:
//   un7z_win ARCHIVE DEST        (extracts everything, replacing existing files)
// (un7z itself is a Linux command; this runs the same Extract() under Wine.)
#include <cstdio>

#include "installer/startup_trace_win.h"
#include "standins/sevenzip/extract.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: un7z_win ARCHIVE DEST\n");
    return 7;
  }
  installer::TraceMark("main");
  sevenzip::ExtractOptions options;
  options.destination = argv[2];
  options.overwrite = true;
  sevenzip::ExtractCallback quiet;
  const int code = sevenzip::ExitCodeOf(sevenzip::Extract(argv[1], options, quiet));
  installer::TraceMark("extracted");
  return code;
}
