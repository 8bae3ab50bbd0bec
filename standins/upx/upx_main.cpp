// upx1: our stand-in for the UPX packer's command-line tool, as far as the installer uses it:
//   upx1 [-q] FILE...      pack FILE in place (our own format, see pe_pack.h)
//   upx1 -d [-q] FILE...   unpack FILE in place
// Exit codes as UPX's: 0 done, 1 error, 2 warning (not packed, or already packed).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standins/upx/pe_pack.h"

namespace {

// The same numbers as UPX; main returns the worst result over all files and stops at the first
// error.
constexpr int kOk = 0, kError = 1, kWarning = 2;

// Reads the whole file as raw bytes; returns false only when the file cannot be opened.
bool ReadAll(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// Truncates the file, then writes; the result is the stream state after the write.
bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// Reads, packs or unpacks in memory and writes back only on kOk, so every warning or error leaves
// the file on disk as it was.
int Process(const std::string& f, bool decompress) {
  std::string image;
  // Every open failure is reported with this message and counts as an error.
  if (!ReadAll(f, &image)) {
    std::fprintf(stderr, "upx1: %s: FileNotFoundException: %s: No such file or directory\n", f.c_str(), f.c_str());
    return kError;
  }
  // Not packed is only a warning, but a packing that is not ours is an error, since its original
  // bytes cannot be restored.
  if (decompress) {
    switch (upx::Unpack(image)) {
      case upx::UnpackResult::kNotPacked:
        std::fprintf(stderr, "upx1: %s: NotPackedException: not packed by UPX\n", f.c_str());
        return kWarning;
      case upx::UnpackResult::kForeign:
        std::fprintf(stderr, "upx1: %s: CantUnpackException: not packed by this tool\n", f.c_str());
        return kError;
      case upx::UnpackResult::kOk: break;
    }
  } else {
    switch (upx::Pack(image)) {
      case upx::PackResult::kAlreadyPacked:
        std::fprintf(stderr, "upx1: %s: AlreadyPackedException: already packed by UPX\n", f.c_str());
        return kWarning;
      case upx::PackResult::kNotPe:
        std::fprintf(stderr, "upx1: %s: UnknownExecutableFormatException\n", f.c_str());
        return kError;
      case upx::PackResult::kNoRoom:
        std::fprintf(stderr, "upx1: %s: CantPackException: no room in the headers\n", f.c_str());
        return kError;
      case upx::PackResult::kOk: break;
    }
  }
  if (!WriteAll(f, image)) {
    std::fprintf(stderr, "upx1: %s: IOException: cannot write\n", f.c_str());
    return kError;
  }
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  bool decompress = false;
  std::vector<std::string> files;
  // Options may stand anywhere among the file names: one -d turns every file into an unpack, and
  // -q or -qq are accepted but change nothing.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-d") decompress = true;
    else if (a == "-q" || a == "-qq") continue;
    else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "upx1: unknown option %s\n", a.c_str());
      return kError;
    } else files.push_back(a);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: upx1 [-d] [-q] FILE...\n");
    return kError;
  }
  // Files are handled in order, and those before an error stay rewritten. With a.exe plain, b.exe
  // already packed and c.exe plain, a and c get packed and the exit code is 2.
  int result = kOk;
  for (const std::string& f : files) {
    const int r = Process(f, decompress);
    if (r == kError) return kError;
    if (r == kWarning) result = kWarning;
  }
  return result;
}
