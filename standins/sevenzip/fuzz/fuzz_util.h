// Shared by the fuzz targets: an in-memory source and ASan settings that let oversized
// allocations fail as they would in the field.
#pragma once

#include <algorithm>
#include <cstring>

#include "standins/sevenzip/stream.h"

extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace sevenzip {

class MemoryStream : public InStream {
 public:
  MemoryStream(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  size_t Read(uint8_t* buf, size_t size) override {
    const size_t n = std::min(size, left_);
    std::memcpy(buf, p_, n);
    p_ += n;
    left_ -= n;
    return n;
  }

 private:
  const uint8_t* p_;
  size_t left_;
};

// Reads a coder's whole output in blocks of varying size.
inline void Drain(InStream& s) {
  static uint8_t buf[1 << 16];
  size_t step = 1;
  while (s.Read(buf, step)) step = step * 3 % sizeof buf + 1;
}

}  // namespace sevenzip
