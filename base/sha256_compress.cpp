/*
 * Runs the SHA-256 compression in portable C++, unrolled by macros into 64 rounds per block, and
 * picks the accelerated version when there is one. ROUND computes one round in place, EIGHT chains
 * eight rounds with the variable names shifted one place each time so they line up again after
 * eight, and NEXT extends the message schedule in a 16-word ring. BestCompress caches its choice
 * in a static on the first call.
 */
#include "base/sha256_compress.h"

namespace yy::sha256_internal {
namespace {

// n is always one of the fixed round amounts, between 2 and 25, so neither shift reaches 32.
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

// A round writes the new e into d and the new a into h, so the next call lists h first: each line
// shifts the names right by one.
#define YY_SHA256_EIGHT(i, next)                                                             \
  YY_SHA256_ROUND(a, b, c, d, e, f, g, h, kRound[(i) + 0], next(w, (i) + 0));                \
  YY_SHA256_ROUND(h, a, b, c, d, e, f, g, kRound[(i) + 1], next(w, (i) + 1));                \
  YY_SHA256_ROUND(g, h, a, b, c, d, e, f, kRound[(i) + 2], next(w, (i) + 2));                \
  YY_SHA256_ROUND(f, g, h, a, b, c, d, e, kRound[(i) + 3], next(w, (i) + 3));                \
  YY_SHA256_ROUND(e, f, g, h, a, b, c, d, kRound[(i) + 4], next(w, (i) + 4));                \
  YY_SHA256_ROUND(d, e, f, g, h, a, b, c, kRound[(i) + 5], next(w, (i) + 5));                \
  YY_SHA256_ROUND(c, d, e, f, g, h, a, b, kRound[(i) + 6], next(w, (i) + 6));                \
  YY_SHA256_ROUND(b, c, d, e, f, g, h, a, kRound[(i) + 7], next(w, (i) + 7))

// Rounds 0 to 15 use the words as loaded; from round 16 NEXT turns slot i & 15, which held word i
// - 16, into word i, e.g. round 16 rewrites slot 0 from slots 14, 9 and 1.
#define YY_SHA256_LOADED(w, i) w[(i) & 15]

}  // namespace

void CompressPortable(uint32_t state[8], const uint8_t* blocks, size_t count) {
  for (; count > 0; --count, blocks += 64) {
    uint32_t w[16];
    // Message words are big-endian.
    for (int i = 0; i < 16; ++i) w[i] = BigEndian(blocks + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    YY_SHA256_EIGHT(0, YY_SHA256_LOADED);
    YY_SHA256_EIGHT(8, YY_SHA256_LOADED);
    // Three passes of sixteen cover rounds 16 to 63.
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
  // Computed once; the portable version is used when AcceleratedCompress returns nullptr.
  static const CompressFn best = AcceleratedCompress() ? AcceleratedCompress() : CompressPortable;
  return best;
}

}  // namespace yy::sha256_internal
