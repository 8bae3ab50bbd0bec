// The x86 branch filter and the AES coder (key and IV from the input), each over the rest.
#include "standins/sevenzip/aes_coder.h"
#include "standins/sevenzip/bcj.h"
#include "standins/sevenzip/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 49) return 0;
  try {
    sevenzip::MemoryStream raw(data + 48, size - 48);
    sevenzip::BcjStream bcj(raw);
    sevenzip::Drain(bcj);
    std::array<uint8_t, 32> key;
    std::memcpy(key.data(), data, 32);
    sevenzip::MemoryStream enc(data + 48, size - 48);
    sevenzip::AesStream aes(enc, key, data + 32);
    sevenzip::BcjStream both(aes);
    sevenzip::Drain(both);
  } catch (const sevenzip::ArchiveError&) {
  }
  return 0;
}
