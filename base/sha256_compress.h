// SHA-256 block compression, two ways: portable C++ and, on x86 processors that have them, the
// SHA instructions. Sha256 picks the fast one once; both are exposed so tests and benchmarks can
// check each against known answers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yy::sha256_internal {

// Runs `count` 64-byte blocks through the compression function, updating state (a..h).
using CompressFn = void (*)(uint32_t state[8], const uint8_t* blocks, size_t count);

void CompressPortable(uint32_t state[8], const uint8_t* blocks, size_t count);

// The SHA-instruction version when this build and this processor support it, else nullptr.
CompressFn AcceleratedCompress();

// What Sha256 uses: the accelerated version when there is one.
CompressFn BestCompress();

}  // namespace yy::sha256_internal
