// LZMA decoder: 5 property bytes, 2 bytes of output size (16-byte units, at most 64 KiB), then
// the stream. Output and window stay small so that each input costs little: a dictionary larger
// than the window limit is refused by the decoder, which is itself a path worth fuzzing.
#include "standins/sevenzip/fuzz/fuzz_util.h"
#include "standins/sevenzip/lzma.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const uint64_t outSize = (uint64_t(data[5]) | uint64_t(data[6] & 0x0F) << 8) * 16;
  sevenzip::MemoryStream in(data + 7, size - 7);
  try {
    sevenzip::LzmaStream lzma(in, data, 5, outSize, 1 << 16);
    sevenzip::Drain(lzma);
  } catch (const sevenzip::ArchiveError&) {
  }
  return 0;
}
