// LZMA decoder: 5 property bytes, 2 bytes of output size (16-byte units, at most 64 KiB), then
// the stream. Output and window stay small so that each input costs little: a dictionary larger
// than the window limit is refused by the decoder, which is itself a path worth fuzzing.
#include <cstring>

#include "standins/sevenzip/fuzz/fuzz_util.h"
#include "standins/sevenzip/lzma.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const uint64_t outSize = (uint64_t(data[5]) | uint64_t(data[6] & 0x0F) << 8) * 16;
  // lc + lp sizes the literal model (0x300 << (lc + lp) probabilities, reset per input): keep it
  // at most 4, LZMA2's own limit, so that model set-up does not dominate each input.
  uint8_t props[5];
  std::memcpy(props, data, 5);
  if (props[0] < 225) {  // invalid property bytes stay as they are
    unsigned lc = props[0] % 9, lp = props[0] / 9 % 5, pb = props[0] / 45;
    if (lc + lp > 4) lc = 4 - lp;
    props[0] = uint8_t((pb * 5 + lp) * 9 + lc);
  }
  sevenzip::MemoryStream in(data + 7, size - 7);
  try {
    sevenzip::LzmaStream lzma(in, props, 5, outSize, 1 << 16);
    sevenzip::Drain(lzma);
  } catch (const sevenzip::ArchiveError&) {
  }
  return 0;
}
