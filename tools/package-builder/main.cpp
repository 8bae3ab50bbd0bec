// package-builder --engine SETUP_EXE --payload DIR --product DIR --out OUT_EXE
//                 [--install-password TEXT] [--7zz PATH] [-v]
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/package-builder/builder.h"

// Exit code 2 means a usage problem (a flag with no value, an unknown flag, or a required option
// not given), 1 means BuildPackage returned a message, and 0 means success.
int main(int argc, char** argv) {
  builder::Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument as this flag's value by advancing i, so the loop does not see
    // it again; a flag given last, with nothing after it, ends the program at once with code 2.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "package-builder: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    // A flag given twice keeps its later value, since each match simply overwrites the field.
    if (a == "--engine") o.engine = value();
    else if (a == "--payload") o.payload = value();
    else if (a == "--product") o.product = value();
    else if (a == "--out") o.out = value();
    else if (a == "--install-password") o.installPassword = value();
    else if (a == "--7zz") o.sevenZip = value();
    else if (a == "--keep-config") o.keepConfig = value();
    else if (a == "-v") o.verbose = true;
    else {
      std::fprintf(stderr, "package-builder: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  // Only these four are required; installPassword stays unset unless given, and sevenZip keeps its
  // default of "7zz".
  if (o.engine.empty() || o.payload.empty() || o.product.empty() || o.out.empty()) {
    std::fprintf(stderr,
                 "usage: package-builder --engine SETUP_EXE --payload DIR --product DIR --out OUT_EXE "
                 "[--install-password TEXT]\n");
    return 2;
  }
  const std::string error = builder::BuildPackage(o);
  if (!error.empty()) {
    std::fprintf(stderr, "package-builder: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
