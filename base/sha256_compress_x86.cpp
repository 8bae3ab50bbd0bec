// SHA-256 compression with the x86 SHA instructions (SHA256RNDS2, SHA256MSG1, SHA256MSG2).
// Compiled for those instructions function by function; used only after CPUID says the
// processor has them.
#include "base/sha256_compress.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

namespace yy::sha256_internal {
namespace {

// 32-bit Windows promises only 4-byte stack alignment to a function another compiler's code may
// call (through 7-zip32.dll): the stack is realigned for the 16-byte spills of SSE registers.
#if defined(__i386__)
#define YY_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3"), force_align_arg_pointer))
#else
#define YY_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))
#endif

// Four rounds: message words plus constants, two rounds at a time. The instructions keep the
// state as two registers, {A,B,E,F} and {C,D,G,H} (A in the top lane), and take two rounds'
// words in the low lanes of a third. Two rounds leave the new {A,B,E,F} in the register that held
// {C,D,G,H}, while the old {A,B,E,F} is the new {C,D,G,H}; two more rounds swap them back.
#define YY_SHA_QUAD(m, group)                                                                     \
  do {                                                                                             \
    const __m128i wk = _mm_add_epi32(m, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * (group)))); \
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);                                                  \
    abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));                          \
  } while (0)

// The next four message words into m0, from the sixteen before them (m0 oldest, m3 newest).
#define YY_SHA_NEXT(m0, m1, m2, m3) \
  m0 = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(m0, m1), _mm_alignr_epi8(m3, m2, 4)), m3)

YY_SHA_TARGET void CompressSha(uint32_t state[8], const uint8_t* blocks, size_t count) {
  const __m128i byteSwap = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  const __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);  // b a d c
  const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);  // h g f e
  __m128i abef = _mm_alignr_epi8(abcd, efgh, 8);       // f e b a
  __m128i cdgh = _mm_blend_epi16(efgh, abcd, 0xF0);    // h g d c
  for (; count > 0; --count, blocks += 64) {
    const __m128i savedAbef = abef, savedCdgh = cdgh;
    __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks)), byteSwap);
    __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16)), byteSwap);
    __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 32)), byteSwap);
    __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 48)), byteSwap);
    YY_SHA_QUAD(m0, 0);
    YY_SHA_QUAD(m1, 1);
    YY_SHA_QUAD(m2, 2);
    YY_SHA_QUAD(m3, 3);
    for (int group = 4; group < 16; group += 4) {
      YY_SHA_NEXT(m0, m1, m2, m3);
      YY_SHA_QUAD(m0, group);
      YY_SHA_NEXT(m1, m2, m3, m0);
      YY_SHA_QUAD(m1, group + 1);
      YY_SHA_NEXT(m2, m3, m0, m1);
      YY_SHA_QUAD(m2, group + 2);
      YY_SHA_NEXT(m3, m0, m1, m2);
      YY_SHA_QUAD(m3, group + 3);
    }
    abef = _mm_add_epi32(abef, savedAbef);
    cdgh = _mm_add_epi32(cdgh, savedCdgh);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);  // a b e f
  const __m128i hgdc = _mm_shuffle_epi32(cdgh, 0xB1);  // g h c d
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, hgdc, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(hgdc, feba, 8));
}

#undef YY_SHA_QUAD
#undef YY_SHA_NEXT
#undef YY_SHA_TARGET

bool HasShaInstructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  const bool sha = b & (1u << 29);
  return ssse3 && sse41 && sha;
}

}  // namespace

CompressFn AcceleratedCompress() {
  static const bool has = HasShaInstructions();
  return has ? CompressSha : nullptr;
}

}  // namespace yy::sha256_internal

#else

namespace yy::sha256_internal {
CompressFn AcceleratedCompress() { return nullptr; }
}  // namespace yy::sha256_internal

#endif
