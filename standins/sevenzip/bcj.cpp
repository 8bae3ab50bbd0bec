#include "standins/sevenzip/bcj.h"

#include <algorithm>
#include <cstring>

namespace sevenzip {
namespace {

// An operand is converted only when its top byte looks like a near address (0x00 or 0xFF).
inline bool IsNearTop(uint8_t b) { return b == 0 || b == 0xFF; }

// Indexed by (mask >> 1) & 7: whether the opcode bytes seen just before allow a conversion,
// and which operand byte to test when the converted address must be refined.
constexpr bool kAllowed[8] = {true, true, true, false, true, false, false, false};
constexpr unsigned kByteIndex[8] = {0, 1, 2, 2, 3, 3, 3, 3};

}  // namespace

size_t X86BranchDecoder::Convert(uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint32_t start = position_;
  if (start - lastOpcode_ > 5) lastOpcode_ = start - 5;
  uint32_t mask = mask_;
  size_t i = 0;
  const size_t last = size - 5;
  while (i <= last) {
    if ((data[i] & 0xFE) != 0xE8) {
      ++i;
      continue;
    }
    const uint32_t here = start + uint32_t(i);
    const uint32_t gap = here - lastOpcode_;
    lastOpcode_ = here;
    if (gap > 5) {
      mask = 0;
    } else {
      for (uint32_t k = 0; k < gap; ++k) mask = (mask & 0x77) << 1;
    }
    uint8_t top = data[i + 4];
    if (IsNearTop(top) && kAllowed[(mask >> 1) & 7] && (mask >> 1) < 0x10) {
      uint32_t value = uint32_t(data[i + 1]) | uint32_t(data[i + 2]) << 8 |
                       uint32_t(data[i + 3]) << 16 | uint32_t(top) << 24;
      uint32_t target;
      for (;;) {
        target = value - (here + 5);
        if (mask == 0) break;
        const unsigned index = kByteIndex[mask >> 1];
        const uint8_t b = uint8_t(target >> (24 - index * 8));
        if (!IsNearTop(b)) break;
        value = target ^ uint32_t((uint64_t(1) << (32 - index * 8)) - 1);
      }
      data[i + 4] = uint8_t(~(((target >> 24) & 1) - 1));
      data[i + 3] = uint8_t(target >> 16);
      data[i + 2] = uint8_t(target >> 8);
      data[i + 1] = uint8_t(target);
      i += 5;
      mask = 0;
    } else {
      ++i;
      mask |= 1;
      if (IsNearTop(top)) mask |= 0x10;
    }
  }
  mask_ = mask;
  position_ = start + uint32_t(i);
  return i;
}

BcjStream::BcjStream(InStream& source) : source_(source), buf_(1 << 16) {}

size_t BcjStream::Read(uint8_t* buf, size_t size) {
  // Large reads convert in the caller's buffer: the few unconverted bytes at the end of one
  // read are carried to the front of the next.
  if (start_ == ready_ && size >= 64) {
    size_t have = end_ - start_;
    std::memmove(buf, buf_.data() + start_, have);
    start_ = ready_ = end_ = 0;
    for (;;) {
      if (!sourceEnded_) {
        const size_t n = source_.Read(buf + have, size - have);
        if (n == 0) sourceEnded_ = true;
        have += n;
      }
      size_t done = decoder_.Convert(buf, have);
      if (sourceEnded_) done = have;  // the last few bytes pass unchanged
      if (done == 0 && !sourceEnded_) continue;
      std::memcpy(buf_.data(), buf + done, have - done);
      end_ = have - done;
      return done;
    }
  }
  while (start_ == ready_) {
    std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = ready_ = 0;
    if (sourceEnded_ && end_ == 0) return 0;
    if (!sourceEnded_) {
      const size_t n = source_.Read(buf_.data() + end_, buf_.size() - end_);
      if (n == 0) sourceEnded_ = true;
      end_ += n;
    }
    ready_ = decoder_.Convert(buf_.data(), end_);
    if (sourceEnded_) ready_ = end_;
  }
  const size_t n = std::min(size, ready_ - start_);
  std::memcpy(buf, buf_.data() + start_, n);
  start_ += n;
  return n;
}

}  // namespace sevenzip
