/*
 * Hashes with SHA-256, buffering partial blocks and handing whole runs of blocks in one call to
 * the compression function chosen at construction. Finish pads through Update and writes the state
 * out big-endian.
 */
#include "base/sha256.h"

#include <algorithm>
#include <cstring>

namespace yy {

Sha256::Sha256() : Sha256(sha256_internal::BestCompress()) {}

Sha256::Sha256(sha256_internal::CompressFn compress)
    : compress_(compress),
      state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Update(const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  length_ += size;
  if (buffered_) {
    size_t take = std::min(size, sizeof buffer_ - buffered_);
    std::memcpy(buffer_ + buffered_, p, take);
    buffered_ += take; p += take; size -= take;
    // Still short of a block: the bytes stay buffered and nothing is compressed.
    if (buffered_ < sizeof buffer_) return;
    compress_(state_, buffer_, 1);
    buffered_ = 0;
  }
  if (size >= 64) {
    // Whole blocks go in one call straight from the input.
    compress_(state_, p, size / 64);
    p += size / 64 * 64;
    size %= 64;
  }
  std::memcpy(buffer_, p, size);
  buffered_ = size;
}

Sha256::Digest Sha256::Finish() {
  const uint64_t bits = length_ * 8;
  const uint8_t pad = 0x80;
  Update(&pad, 1);
  const uint8_t zero[64] = {};
  // A 56-byte message is at 57 after the 0x80 byte, so 63 zeros fill this block and 56 of the
  // next; never more than 63, which the zero array covers.
  Update(zero, (buffered_ <= 56 ? 56 : 120) - buffered_);
  uint8_t tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = uint8_t(bits >> (56 - 8 * i));
  Update(tail, 8);
  Digest out;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = uint8_t(state_[i] >> (24 - 8 * j));
  return out;
}

Sha256::Digest Sha256::Of(const void* data, size_t size) {
  Sha256 h;
  h.Update(data, size);
  return h.Finish();
}

}  // namespace yy
