// AES-256 decryption (FIPS 197) in CBC mode, as 7z's AES coder uses it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sevenzip {

class Aes256CbcDecryptor {
 public:
  Aes256CbcDecryptor(const uint8_t key[32], const uint8_t iv[16]);
  // Decrypts whole 16-byte blocks in place; size must be a multiple of 16.
  void Decrypt(uint8_t* data, size_t size);
  // One block, without chaining (for tests against the standard's vectors).
  void DecryptBlock(const uint8_t in[16], uint8_t out[16]) const;

 private:
  static constexpr int kRounds = 14;
  uint32_t roundKeys_[(kRounds + 1) * 4];
  uint8_t iv_[16];
};

}  // namespace sevenzip
