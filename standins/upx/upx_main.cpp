// upx1: our stand-in for the UPX packer's command-line tool, as far as the installer uses it:
//   upx1 -d [-q] FILE...   unpack FILE in place
// We never pack, so a file is either not packed (reported as UPX reports it, exit code 2, file
// untouched) or packed by the real tool (which we cannot unpack: error, exit code 1).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kOk = 0, kError = 1, kWarning = 2;

// A UPX-packed executable names its sections UPX0 and UPX1 and carries "UPX!" in its headers.
bool LooksPacked(const std::string& head) {
  return head.find("UPX0") != std::string::npos && head.find("UPX1") != std::string::npos &&
         head.find("UPX!") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  bool decompress = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-d") decompress = true;
    else if (a == "-q" || a == "-qq") continue;
    else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "upx1: unknown option %s\n", a.c_str());
      return kError;
    } else files.push_back(a);
  }
  if (!decompress || files.empty()) {
    std::fprintf(stderr, "usage: upx1 -d [-q] FILE...\n");
    return kError;
  }
  int result = kOk;
  for (const std::string& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "upx1: %s: FileNotFoundException: %s: No such file or directory\n", f.c_str(), f.c_str());
      return kError;
    }
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    if (LooksPacked(head)) {
      std::fprintf(stderr, "upx1: %s: CantUnpackException: this stand-in does not unpack\n", f.c_str());
      return kError;
    }
    std::fprintf(stderr, "upx1: %s: NotPackedException: not packed by UPX\n", f.c_str());
    result = kWarning;
  }
  return result;
}
