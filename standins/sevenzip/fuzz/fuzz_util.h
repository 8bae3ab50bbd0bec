// Shared by the fuzz targets: an in-memory source and ASan settings that let oversized
// allocations fail as they would in the field.
#pragma once

#include <algorithm>
#include <cstring>

#include "standins/sevenzip/stream.h"

extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

// The coders allocate a fixed 1 MiB input buffer per stream. Under ASan every allocation that
// large is mapped and unmapped afresh, and the page faults, not the decoding, set the speed of
// the fuzz targets. Blocks of 256 KiB and more are therefore kept for reuse by exact size (still
// real allocations: reads past their end stay caught).
#include <cstdlib>
#include <new>

namespace sevenzip_fuzz {
struct CachedBlock {
  size_t size;
  void* p;
};
inline CachedBlock g_cache[4];
constexpr size_t kCacheFrom = 256 << 10;
inline void* Allocate(size_t size) {
  if (size >= kCacheFrom) {
    for (CachedBlock& b : g_cache) {
      if (b.p && b.size == size) {
        void* p = b.p;
        b.p = nullptr;
        return p;
      }
    }
  }
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
inline void Release(void* p, size_t size) {
  if (!p) return;
  if (size >= kCacheFrom) {
    for (CachedBlock& b : g_cache) {
      if (!b.p) {
        b = {size, p};
        return;
      }
    }
  }
  std::free(p);
}
}  // namespace sevenzip_fuzz

// Sizes are recorded in front of each block so that the unsized deletes find them.
void* operator new(size_t size) {
  auto* p = static_cast<size_t*>(sevenzip_fuzz::Allocate(size + 16));
  *p = size;
  return p + 2;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept {
  if (!p) return;
  size_t* base = static_cast<size_t*>(p) - 2;
  sevenzip_fuzz::Release(base, *base + 16);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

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
