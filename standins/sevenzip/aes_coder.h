// 7-Zip's AES-256 coder: CBC decryption with a key derived from the password by iterated
// SHA-256 over salt, password (UTF-16LE) and a 64-bit counter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "standins/sevenzip/aes.h"
#include "standins/sevenzip/stream.h"

namespace sevenzip {

struct AesProps {
  unsigned cyclesPower = 0;  // 2^cyclesPower hashing rounds; 63 means the key is salt + password
  std::vector<uint8_t> salt;
  uint8_t iv[16] = {};
};

// Parses the coder properties; throws ArchiveError on malformed or unsupported ones.
AesProps ParseAesProps(const std::vector<uint8_t>& props);

std::array<uint8_t, 32> DeriveAesKey(const AesProps& props, const std::vector<uint8_t>& passwordUtf16);

// Remembers derived keys: every folder of an archive usually shares salt and rounds, and a
// derivation takes tens of milliseconds.
class KeyCache {
 public:
  std::array<uint8_t, 32> Get(const AesProps& props, const std::vector<uint8_t>& passwordUtf16);

 private:
  struct Entry {
    unsigned cyclesPower;
    std::vector<uint8_t> salt, password;
    std::array<uint8_t, 32> key;
  };
  std::vector<Entry> entries_;
};

class AesStream : public InStream {
 public:
  AesStream(InStream& source, const std::array<uint8_t, 32>& key, const uint8_t iv[16]);
  size_t Read(uint8_t* buf, size_t size) override;

 private:
  InStream& source_;
  Aes256CbcDecryptor aes_;
  std::vector<uint8_t> buf_;
  size_t start_ = 0, end_ = 0;
};

}  // namespace sevenzip
