// SHA-256 (FIPS 180-4), used by the 7z AES key derivation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sevenzip {

class Sha256 {
 public:
  Sha256() { Reset(); }
  void Reset();
  void Update(const void* data, size_t size);
  void Final(uint8_t digest[32]);

 private:
  void Compress(const uint8_t block[64]);

  uint32_t h_[8];
  uint8_t buf_[64];
  size_t bufLen_ = 0;
  uint64_t total_ = 0;
};

}  // namespace sevenzip
