// Decipher and decompress on hostile data (the engine's path for the configuration files), and
// the compressor's round trip.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/config_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (auto plain = installer::Decipher(in, installer::kKeyGuiText)) installer::Decompress(*plain, 1 << 20);
  installer::Decompress(in, 1 << 20);
  if (installer::Decompress(installer::Compress(in)) != std::string(in)) std::abort();
  return 0;
}
