// The stand-in's unpacker on hostile files: never crashes; whatever it restores packs back to
// the file it was given, and a refused file is left as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "standins/upx/pe_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  std::string image = in;
  const upx::UnpackResult r = upx::Unpack(image);
  if (r != upx::UnpackResult::kOk && image != in) std::abort();
  // Packing any input is safe too, and a packed image always unpacks to it.
  std::string packed = in;
  if (upx::Pack(packed) == upx::PackResult::kOk) {
    if (upx::Unpack(packed) != upx::UnpackResult::kOk || packed != in) std::abort();
  }
  return 0;
}
