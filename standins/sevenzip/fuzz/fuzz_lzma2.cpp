// LZMA2 decoder: 1 property byte, 2 bytes of output size (16-byte units, at most 64 KiB), then
// the chunks. Output and window stay small so that each input costs little.
#include "standins/sevenzip/fuzz/fuzz_util.h"
#include "standins/sevenzip/lzma.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint64_t outSize = (uint64_t(data[1]) | uint64_t(data[2] & 0x0F) << 8) * 16;
  sevenzip::MemoryStream in(data + 3, size - 3);
  try {
    sevenzip::Lzma2Stream lzma2(in, data, 1, outSize, 1 << 16);
    sevenzip::Drain(lzma2);
  } catch (const sevenzip::ArchiveError&) {
  }
  return 0;
}
