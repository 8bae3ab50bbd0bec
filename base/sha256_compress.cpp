#include "base/sha256_compress.h"

namespace yy::sha256_internal {
namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
inline uint32_t BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// One round with the eight working variables renamed instead of shifted: the caller rotates
// which variable plays which part, so no moves are needed between rounds.
#define YY_SHA256_ROUND(a, b, c, d, e, f, g, h, k, w)                                              \
  do {                                                                                             \
    const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + (g ^ (e & (f ^ g))) + k + w; \
    const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) | (c & (a | b)));      \
    d += t1;                                                                                       \
    h = t1 + t2;                                                                                   \
  } while (0)

// The message schedule kept as a 16-word ring: word i+16 replaces word i.
#define YY_SHA256_NEXT(w, i)                                                                 \
  (w[(i) & 15] += (Rotr(w[((i) + 14) & 15], 17) ^ Rotr(w[((i) + 14) & 15], 19) ^            \
                   (w[((i) + 14) & 15] >> 10)) +                                             \
                  w[((i) + 9) & 15] +                                                        \
                  (Rotr(w[((i) + 1) & 15], 7) ^ Rotr(w[((i) + 1) & 15], 18) ^ (w[((i) + 1) & 15] >> 3)))

#define YY_SHA256_EIGHT(i, next)                                                             \
  YY_SHA256_ROUND(a, b, c, d, e, f, g, h, kRound[(i) + 0], next(w, (i) + 0));                \
  YY_SHA256_ROUND(h, a, b, c, d, e, f, g, kRound[(i) + 1], next(w, (i) + 1));                \
  YY_SHA256_ROUND(g, h, a, b, c, d, e, f, kRound[(i) + 2], next(w, (i) + 2));                \
  YY_SHA256_ROUND(f, g, h, a, b, c, d, e, kRound[(i) + 3], next(w, (i) + 3));                \
  YY_SHA256_ROUND(e, f, g, h, a, b, c, d, kRound[(i) + 4], next(w, (i) + 4));                \
  YY_SHA256_ROUND(d, e, f, g, h, a, b, c, kRound[(i) + 5], next(w, (i) + 5));                \
  YY_SHA256_ROUND(c, d, e, f, g, h, a, b, kRound[(i) + 6], next(w, (i) + 6));                \
  YY_SHA256_ROUND(b, c, d, e, f, g, h, a, kRound[(i) + 7], next(w, (i) + 7))

#define YY_SHA256_LOADED(w, i) w[(i) & 15]

}  // namespace

void CompressPortable(uint32_t state[8], const uint8_t* blocks, size_t count) {
  for (; count > 0; --count, blocks += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = BigEndian(blocks + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    YY_SHA256_EIGHT(0, YY_SHA256_LOADED);
    YY_SHA256_EIGHT(8, YY_SHA256_LOADED);
    for (int i = 16; i < 64; i += 16) {
      YY_SHA256_EIGHT(i, YY_SHA256_NEXT);
      YY_SHA256_EIGHT(i + 8, YY_SHA256_NEXT);
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
  }
}

#undef YY_SHA256_ROUND
#undef YY_SHA256_NEXT
#undef YY_SHA256_EIGHT
#undef YY_SHA256_LOADED

CompressFn BestCompress() {
  static const CompressFn best = AcceleratedCompress() ? AcceleratedCompress() : CompressPortable;
  return best;
}

}  // namespace yy::sha256_internal
