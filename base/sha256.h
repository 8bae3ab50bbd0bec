// SHA-256 (FIPS 180-4).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/sha256_compress.h"

namespace yy {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  // With a chosen compression function (tests and benchmarks compare them).
  explicit Sha256(sha256_internal::CompressFn compress);
  void Update(const void* data, size_t size);
  Digest Finish();  // the object must not be used again afterwards

  static Digest Of(const void* data, size_t size);
  static Digest Of(std::string_view bytes) { return Of(bytes.data(), bytes.size()); }

 private:
  sha256_internal::CompressFn compress_;
  uint32_t state_[8];
  uint8_t buffer_[64];
  size_t buffered_ = 0;
  uint64_t length_ = 0;
};

}  // namespace yy
