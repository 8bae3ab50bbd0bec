/*
 * Decodes LZMA and LZMA2 data into a circular window that callers drain piece by piece.
 * LzmaDecoder::Run range-decodes symbols into the window and writes every register back to
 * members, so it can stop at an output or input limit and resume later, even partway through a
 * match. LzmaStream and Lzma2Stream each keep a 1 MiB input buffer with a zeroed pad past its
 * data. Each stream calls Run for at most the room left before the window end, hands out bytes
 * from taken_ up to Position(), and calls Wrap once the window is full. Lzma2Stream also parses
 * chunk headers that reset the dictionary, state or properties, and feeds uncompressed chunks
 * through PutUncompressed.
 */
#include "standins/sevenzip/lzma.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace sevenzip {
namespace {

#if defined(__GNUC__)
// Forces the lambdas in Run inline on GCC-compatible compilers; elsewhere they are ordinary
// lambdas.
#define SZ_INLINE __attribute__((always_inline))
#define SZ_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define SZ_INLINE
#define SZ_LIKELY(x) (x)
#endif

// States 0 to 6 are reached only after a literal and 7 to 11 only after a match or repeat, which
// is why Run tests state < 7.
constexpr unsigned kNumStates = 12;
constexpr unsigned kProbInit = 1024;  // probability 0.5 in 11-bit fixed point
// When range drops below 2^24 it is shifted left 8 bits and one input byte is taken, so each
// binary decision reads at most one byte.
constexpr uint32_t kTopValue = 1u << 24;
// Distance slots below 14 take their low bits from the kSpecPos models; slots 14 and up use direct
// bits plus the 4-bit align model.
constexpr unsigned kEndPosModelIndex = 14;

// Offsets of the models in one array of 11-bit probabilities.
constexpr unsigned kIsMatch = 0;
// kIsMatch and kIsRep0Long have 16 entries per state, indexed by (state << 4) + posState; pb <= 4
// keeps posState below 16.
constexpr unsigned kIsRep = kIsMatch + (kNumStates << 4);
constexpr unsigned kIsRepG0 = kIsRep + kNumStates;
constexpr unsigned kIsRepG1 = kIsRepG0 + kNumStates;
constexpr unsigned kIsRepG2 = kIsRepG1 + kNumStates;
constexpr unsigned kIsRep0Long = kIsRepG2 + kNumStates;
// Four 64-entry slot trees, selected by the match length clamped to 3.
constexpr unsigned kPosSlot = kIsRep0Long + (kNumStates << 4);
constexpr unsigned kSpecPos = kPosSlot + (4 << 6);
constexpr unsigned kAlign = kSpecPos + 115;
// A length model: choice, choice 2, low[16][8], mid[16][8], high[256].
constexpr unsigned kLenChoice2 = 1, kLenLow = 2, kLenMid = kLenLow + 128, kLenHigh = kLenMid + 128;
// 2 + 128 + 128 + 256 = 514 probabilities per length model.
constexpr unsigned kLenModelSize = kLenHigh + 256;
constexpr unsigned kLenCoder = kAlign + 16;
constexpr unsigned kRepLenCoder = kLenCoder + kLenModelSize;
// The literal coders come last because their count, 0x300 per context, depends on lc + lp.
constexpr unsigned kLiteral = kRepLenCoder + kLenModelSize;

// The state that follows a literal; every entry is below 7.
constexpr uint8_t kNextAfterLiteral[kNumStates] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};

}  // namespace

// A window size of 0 becomes 1. probs_ is sized for the largest allowed lc + lp, so SetProperties
// can change lc and lp later without reallocating.
LzmaDecoder::LzmaDecoder(size_t windowSize, unsigned maxLcPlusLp)
    : windowSize_(windowSize ? windowSize : 1), maxLcPlusLp_(maxLcPlusLp) {
  window_.reset(new (std::nothrow) uint8_t[windowSize_]);
  if (!window_) throw ArchiveError(ErrorKind::kMemory, "not enough memory for the LZMA window");
  // For example, maxLcPlusLp 4 gives 0x300 << 4 = 12288 literal probabilities after the fixed
  // models.
  probs_.resize(kLiteral + (0x300u << maxLcPlusLp));
}

bool LzmaDecoder::SetProperties(unsigned lc, unsigned lp, unsigned pb) {
  // The models are not touched here, so callers follow a property change with ResetState.
  if (lc > 8 || lp > 4 || pb > 4 || lc + lp > maxLcPlusLp_) return false;
  lc_ = lc;
  lp_ = lp;
  pb_ = pb;
  return true;
}

void LzmaDecoder::ResetState() {
  // Only the literal contexts that the current lc + lp can address are reset.
  const size_t n = kLiteral + (0x300u << (lc_ + lp_));
  std::fill(probs_.begin(), probs_.begin() + n, uint16_t(kProbInit));
  state_ = 0;
  rep_[0] = rep_[1] = rep_[2] = rep_[3] = 0;
  pendingLen_ = 0;
}

// The models and repeat distances are kept; base_ restarts at 0, so posState counts from the
// reset.
void LzmaDecoder::ResetDictionary() {
  pos_ = 0;
  full_ = false;
  base_ = 0;
  pendingLen_ = 0;
}

void LzmaDecoder::Wrap() {
  // base_ + pos stays the absolute output position mod 2^32. This keeps the pb and lp position
  // bits continuous across wraps.
  base_ += uint32_t(windowSize_);
  pos_ = 0;
  full_ = true;
}

bool LzmaDecoder::InitRange(const uint8_t* in) {
  range_ = 0xFFFFFFFF;
  code_ = uint32_t(in[1]) << 24 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 8 | in[4];
  // The first byte must be 0, and a code of all ones is rejected.
  return in[0] == 0 && code_ != 0xFFFFFFFF;
}

void LzmaDecoder::PutUncompressed(const uint8_t* data, size_t size) {
  // No bounds check: the caller limits size to WindowSize() - Position().
  std::memcpy(window_.get() + pos_, data, size);
  pos_ += size;
}

// Every register lives in locals and is stored back after the loop. A break on an error or end
// marker therefore leaves the decoder in the same state as a normal return.
LzmaDecoder::Status LzmaDecoder::Run(size_t outLimit, const uint8_t** inOut, const uint8_t* inLimit) {
  uint8_t* const win = window_.get();
  const size_t winSize = windowSize_;
  const bool full = full_;
  const uint32_t base = base_;
  uint16_t* const probs = probs_.data();
  // For example, pb = 2 gives pbMask 3, so posState is the low two bits of the absolute position.
  const uint32_t pbMask = (1u << pb_) - 1;
  const uint32_t lpMask = (1u << lp_) - 1;
  const unsigned lc = lc_;
  size_t pos = pos_;
  const uint8_t* in = *inOut;
  uint32_t range = range_, code = code_;
  unsigned state = state_;
  uint32_t rep0 = rep_[0], rep1 = rep_[1], rep2 = rep_[2], rep3 = rep_[3];
  Status status = Status::kOk;

  // One binary decision; the probability adapts by 1/32 of its distance to the outcome.
  auto bit = [&](uint16_t* p) SZ_INLINE -> unsigned {
    const uint32_t prob = *p;
    // From prob 1024, a 0 raises it to 1024 + 32 = 1056 and a 1 lowers it to 1024 - 32 = 992.
    const uint32_t bound = (range >> 11) * prob;
    unsigned b;
    if (code < bound) {
      range = bound;
      *p = uint16_t(prob + ((2048 - prob) >> 5));
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      *p = uint16_t(prob - (prob >> 5));
      b = 1;
    }
    if (range < kTopValue) {
      range <<= 8;
      code = (code << 8) | *in++;
    }
    return b;
  };
  // The bits of literals, lengths and distances are close to random, so they are decoded without
  // branches: the outcome becomes a mask (all ones for 1) that selects the new range, code and
  // probability.
  auto bitMask = [&](uint16_t* p) SZ_INLINE -> uint32_t {
    const uint32_t prob = *p;
    const uint32_t bound = (range >> 11) * prob;
    // mask is 0 for a 0 bit and 0xFFFFFFFF for a 1 bit.
    const uint32_t mask = 0u - uint32_t(code >= bound);
    range = ((range - bound) & mask) | (bound & ~mask);
    code -= bound & mask;
    *p = uint16_t(prob + ((((2048 - prob) >> 5) & ~mask)) - ((prob >> 5) & mask));
    if (range < kTopValue) {
      range <<= 8;
      code = (code << 8) | *in++;
    }
    return mask;
  };
  auto tree = [&](uint16_t* p, unsigned numBits) SZ_INLINE -> unsigned {
    unsigned m = 1;
    // Subtracting the mask adds 1 for a 1 bit, so m walks a binary tree from node 1. After numBits
    // steps m lies in [2^n, 2^(n+1)), and the top bit is removed.
    for (unsigned i = 0; i < numBits; ++i) m = (m << 1) - bitMask(p + m);
    return m - (1u << numBits);
  };
  auto reverseTree = [&](uint16_t* p, unsigned numBits) SZ_INLINE -> unsigned {
    // Bits arrive least significant first. For 2 bits, decoding 1 then 0 yields symbol 1.
    unsigned m = 1, symbol = 0;
    for (unsigned i = 0; i < numBits; ++i) {
      const unsigned b = bitMask(p + m) & 1;
      m = (m << 1) | b;
      symbol |= b << i;
    }
    return symbol;
  };
  auto length = [&](uint16_t* p, uint32_t posState) SZ_INLINE -> unsigned {
    // The three ranges give 0 to 7, 8 to 15 and 16 to 271; callers add 2, so match lengths run
    // from 2 to 273.
    if (bit(p) == 0) return tree(p + kLenLow + (posState << 3), 3);
    if (bit(p + kLenChoice2) == 0) return 8 + tree(p + kLenMid + (posState << 3), 3);
    return 16 + tree(p + kLenHigh, 8);
  };
  // Copies n bytes from distance rep0 + 1 back; rep0 has been checked against the window.
  auto copyMatch = [&](size_t n) SZ_INLINE {
    // When pos <= rep0, the source lies in the older history at the end of the window.
    size_t src = pos > rep0 ? pos - rep0 - 1 : pos + winSize - rep0 - 1;
    uint8_t* dst = win + pos;
    pos += n;
    if (src + n <= winSize) {
      const uint8_t* s = win + src;
      // The source lies ahead of dst in wrapped history and may overlap it.
      if (src > size_t(dst - win)) {
        std::memmove(dst, s, n);
      } else if (size_t(dst - s) >= n && n >= 16) {
        std::memcpy(dst, s, n);
      } else {
        // An overlapping copy runs byte by byte so the pattern repeats; distance 0 (rep0 = 0)
        // fills n copies of the previous byte.
        for (size_t i = 0; i < n; ++i) dst[i] = s[i];
      }
    } else {
      // The source crosses the window end and continues from index 0.
      for (size_t i = 0; i < n; ++i) {
        dst[i] = win[src];
        if (++src == winSize) src = 0;
      }
    }
  };

  // A match cut off by the last call's limit is finished before any new symbol.
  if (pendingLen_) {
    const size_t n = std::min(pendingLen_, outLimit - pos);
    copyMatch(n);
    pendingLen_ -= n;
  }

  // Input is checked only once per symbol; a symbol may read up to kMaxSymbolInput bytes past
  // inLimit.
  while (pos < outLimit && in <= inLimit) {
    const uint32_t posState = (base + uint32_t(pos)) & pbMask;
    if (bit(probs + kIsMatch + (state << 4) + posState) == 0) {
      // At pos 0 the previous byte is the window's last byte after a wrap, or 0 before any output.
      const unsigned prev = pos ? win[pos - 1] : (full ? win[winSize - 1] : 0);
      uint16_t* lit = probs + kLiteral +
                      0x300 * ((((base + uint32_t(pos)) & lpMask) << lc) + (prev >> (8 - lc)));
      unsigned symbol = 1;
      if (state < 7) {
        for (int i = 0; i < 8; ++i) symbol = (symbol << 1) - bitMask(lit + symbol);
      } else {
        // After a match, the literal is coded against the byte at distance rep0 + 1.
        const size_t src = pos > rep0 ? pos - rep0 - 1 : pos + winSize - rep0 - 1;
        // While the decoded bits agree with the byte at rep0, its next bit selects one of two
        // extra model sets (offset 0x100 or 0x200); after the first disagreement, none.
        unsigned match = win[src];
        unsigned offs = 0x100;
        for (int i = 0; i < 8; ++i) {
          match <<= 1;
          const unsigned matchBit = match & offs;
          const uint32_t mask = bitMask(lit + offs + matchBit + symbol);
          symbol = (symbol << 1) - mask;
          // offs stays when the decoded bit equals matchBit and drops to 0 once they differ.
          offs &= ~(matchBit ^ mask);
        }
      }
      win[pos++] = uint8_t(symbol);
      state = kNextAfterLiteral[state];
      continue;
    }

    unsigned len;
    if (bit(probs + kIsRep + state) == 0) {
      len = length(probs + kLenCoder, posState);
      // A new distance moves state to 7 after a literal or to 10 after a match.
      state = state < 7 ? 7 : 10;
      const unsigned posSlot = tree(probs + kPosSlot + ((len < 3 ? len : 3) << 6), 6);
      uint32_t dist;
      if (posSlot < 4) {
        dist = posSlot;
      } else {
        // For example, slot 6 gives numDirect 2 and base 8, so the distance is 8 to 11; slot 14
        // gives base 128, 2 direct bits and 4 align bits.
        const unsigned numDirect = (posSlot >> 1) - 1;
        dist = (2 | (posSlot & 1)) << numDirect;
        if (posSlot < kEndPosModelIndex) {
          dist += reverseTree(probs + kSpecPos + dist - posSlot, numDirect);
        } else {
          uint32_t direct = 0;
          // Each direct bit has a fixed probability of one half: range is halved, and code is
          // restored when the subtraction wrapped.
          for (unsigned i = numDirect - 4; i; --i) {
            range >>= 1;
            code -= range;
            const uint32_t t = 0u - (code >> 31);  // all ones when the bit is 0
            code += range & t;
            direct = (direct << 1) + (t + 1);
            if (range < kTopValue) {
              range <<= 8;
              code = (code << 8) | *in++;
            }
          }
          dist += direct << 4;
          dist += reverseTree(probs + kAlign, 4);
          // A distance of all ones marks the end of the stream rather than a match.
          if (dist == 0xFFFFFFFF) {
            status = Status::kEndMarker;
            break;
          }
        }
      }
      // The previous distances shift down one place, and the oldest is dropped.
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      rep0 = dist;
    } else {
      if (bit(probs + kIsRepG0 + state) == 0) {
        if (bit(probs + kIsRep0Long + (state << 4) + posState) == 0) {
          // A one-byte repeat needs rep0 + 1 bytes of history, which an unwrapped window holds
          // only when pos > rep0.
          if (!full && pos <= rep0) {
            status = Status::kError;
            break;
          }
          state = state < 7 ? 9 : 11;
          const size_t src = pos > rep0 ? pos - rep0 - 1 : pos + winSize - rep0 - 1;
          win[pos] = win[src];
          ++pos;
          continue;
        }
      } else {
        uint32_t dist;
        // The chosen older distance moves to rep0, and the ones in front of it move back one
        // place.
        if (bit(probs + kIsRepG1 + state) == 0) {
          dist = rep1;
        } else {
          if (bit(probs + kIsRepG2 + state) == 0) {
            dist = rep2;
          } else {
            dist = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = dist;
      }
      len = length(probs + kRepLenCoder, posState);
      state = state < 7 ? 8 : 11;
    }

    // The distance must point inside the history written since the last dictionary reset.
    if (rep0 >= (full ? winSize : pos)) {
      status = Status::kError;
      break;
    }
    const size_t total = len + 2;
    const size_t n = std::min(total, outLimit - pos);
    copyMatch(n);
    // The part beyond outLimit is carried to the next Run through pendingLen_.
    pendingLen_ = total - n;
  }

  pos_ = pos;
  *inOut = in;
  range_ = range;
  code_ = code;
  state_ = state;
  rep_[0] = rep0;
  rep_[1] = rep1;
  rep_[2] = rep2;
  rep_[3] = rep3;
  return status;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Each refill reads up to 1 MiB from the source.
constexpr size_t kInputBuffer = 1 << 20;
constexpr size_t kInputPad = LzmaDecoder::kMaxSymbolInput;

// Not zero-filled: the bytes are always read before use, and the pad past them is cleared at
// every refill. (Zeroing a megabyte for every folder dominated archives of many small folders.)
std::unique_ptr<uint8_t[]> NewInputBuffer() {
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kInputBuffer + kInputPad]);
  if (!buffer) throw ArchiveError(ErrorKind::kMemory, "not enough memory for the input buffer");
  return buffer;
}

// The window needs the dictionary, but never more than the whole output.
size_t WindowFor(uint64_t dictSize, uint64_t outSize, uint64_t maxWindow) {
  // A 4096-byte floor applies, but the output size caps the window. For example, dictSize 64 MiB
  // with outSize 10000 gives 10000; outSize 0 gives 1.
  uint64_t w = std::max<uint64_t>(dictSize, 4096);
  w = std::min(w, outSize);
  if (w > SIZE_MAX / 2 || w > maxWindow) throw ArchiveError(ErrorKind::kMemory, "LZMA dictionary too large");
  return size_t(w ? w : 1);
}

}  // namespace

LzmaStream::LzmaStream(InStream& source, const uint8_t* props, size_t propsSize, uint64_t outSize,
                       uint64_t maxWindow)
    : source_(source), remaining_(outSize) {
  // 9 * 5 * 5 = 225 combinations. For example, byte 93 gives lc = 93 % 9 = 3, lp = (93 / 9) % 5 =
  // 0 and pb = 93 / 45 = 2.
  if (propsSize < 5 || props[0] >= 9 * 5 * 5) ThrowCorrupt("bad LZMA properties");
  const unsigned d = props[0];
  const uint32_t dict = uint32_t(props[1]) | uint32_t(props[2]) << 8 | uint32_t(props[3]) << 16 |
                        uint32_t(props[4]) << 24;
  const unsigned lc = d % 9, lp = (d / 9) % 5, pb = d / 45;
  decoder_ = std::make_unique<LzmaDecoder>(WindowFor(dict, outSize, maxWindow), lc + lp);
  if (!decoder_->SetProperties(lc, lp, pb)) ThrowCorrupt("bad LZMA properties");
  decoder_->ResetState();
  in_ = NewInputBuffer();
}

void LzmaStream::Refill() {
  // Unread bytes move to the front so the buffer's free space is contiguous.
  std::memmove(in_.get(), in_.get() + inPos_, inEnd_ - inPos_);
  inEnd_ -= inPos_;
  inPos_ = 0;
  // Reading stops at half a buffer or at the source's end, so a refill does not wait for a full
  // megabyte.
  while (!sourceEnded_ && inEnd_ < kInputBuffer / 2) {
    const size_t n = source_.Read(in_.get() + inEnd_, kInputBuffer - inEnd_);
    if (n == 0) sourceEnded_ = true;
    inEnd_ += n;
  }
  // Run's overread past the data then sees zeros rather than stale bytes.
  std::memset(in_.get() + inEnd_, 0, kInputPad);
}

void LzmaStream::Decode(size_t limit) {
  if (!started_) {
    Refill();
    // The first 5 bytes initialise the range decoder.
    if (inEnd_ < 5 || !decoder_->InitRange(in_.get())) ThrowCorrupt("LZMA data is truncated or malformed");
    inPos_ = 5;
    started_ = true;
  }
  while (decoder_->Position() < limit) {
    if (ended_) ThrowCorrupt("LZMA data ends before its declared size");
    if (!sourceEnded_ && inEnd_ - inPos_ < LzmaDecoder::kMaxSymbolInput) Refill();
    const uint8_t* in = in_.get() + inPos_;
    // While more input may follow, Run stops kMaxSymbolInput bytes early so a symbol never reads
    // past real data. Once the source ends, the zero pad absorbs the overread, and the check below
    // catches consumption beyond inEnd_.
    const uint8_t* inLimit = in_.get() + (sourceEnded_ ? inEnd_ : inEnd_ - LzmaDecoder::kMaxSymbolInput);
    if (in > inLimit) ThrowCorrupt("LZMA data is truncated");
    const LzmaDecoder::Status status = decoder_->Run(limit, &in, inLimit);
    inPos_ = size_t(in - in_.get());
    if (inPos_ > inEnd_) ThrowCorrupt("LZMA data is truncated");
    if (status == LzmaDecoder::Status::kError) ThrowCorrupt("LZMA data error");
    // Further requests after an end marker throw at the top of the loop.
    if (status == LzmaDecoder::Status::kEndMarker) ended_ = true;
  }
}

size_t LzmaStream::Read(uint8_t* buf, size_t size) {
  // New decoding happens only after every decoded byte has been handed out.
  if (taken_ == decoder_->Position()) {
    if (remaining_ == 0) return 0;
    if (decoder_->Position() == decoder_->WindowSize()) {
      decoder_->Wrap();
      taken_ = 0;
    }
    const size_t room = decoder_->WindowSize() - decoder_->Position();
    // Decoding never goes past the window end or past the declared output size.
    const size_t limit = decoder_->Position() + size_t(std::min<uint64_t>(room, remaining_));
    const size_t start = decoder_->Position();
    Decode(limit);
    remaining_ -= decoder_->Position() - start;
  }
  const size_t n = std::min(size, decoder_->Position() - taken_);
  std::memcpy(buf, decoder_->Window() + taken_, n);
  taken_ += n;
  return n;
}

// ---------------------------------------------------------------------------------------------

Lzma2Stream::Lzma2Stream(InStream& source, const uint8_t* props, size_t propsSize, uint64_t outSize,
                         uint64_t maxWindow)
    : source_(source), remaining_(outSize) {
  if (propsSize < 1 || props[0] > 40) ThrowCorrupt("bad LZMA2 properties");
  const unsigned p = props[0];
  // Dictionary sizes are 2 or 3 times 2^(p/2 + 11). For example, p = 0 gives 4096 and p = 18 gives
  // 2 MiB; 40 means 4 GiB - 1.
  const uint64_t dict = p == 40 ? 0xFFFFFFFFull : uint64_t(2 | (p & 1)) << (p / 2 + 11);
  // LZMA2 limits lc + lp to 4.
  decoder_ = std::make_unique<LzmaDecoder>(WindowFor(dict, outSize, maxWindow), 4);
  in_ = NewInputBuffer();
}

void Lzma2Stream::Ensure(size_t n) {
  // Guarantees n contiguous bytes at inPos_, reading only as much as needed; a chunk's 65536-byte
  // input always fits the buffer.
  if (inEnd_ - inPos_ >= n) return;
  std::memmove(in_.get(), in_.get() + inPos_, inEnd_ - inPos_);
  inEnd_ -= inPos_;
  inPos_ = 0;
  while (!sourceEnded_ && inEnd_ < n) {
    const size_t got = source_.Read(in_.get() + inEnd_, kInputBuffer - inEnd_);
    if (got == 0) sourceEnded_ = true;
    inEnd_ += got;
  }
  std::memset(in_.get() + inEnd_, 0, kInputPad);
  if (inEnd_ < n) ThrowCorrupt("LZMA2 data is truncated");
}

// Reads a chunk header and, for an LZMA chunk, makes its whole input available in the buffer.
void Lzma2Stream::StartChunk() {
  Ensure(1);
  // Control byte 0 ends the stream; 1 and 2 are uncompressed chunks, with and without a dictionary
  // reset; 0x80 and up are LZMA chunks.
  const unsigned control = in_[inPos_];
  if (control == 0) {
    ended_ = true;
    ++inPos_;
    return;
  }
  if (control == 1 || control == 2) {
    Ensure(3);
    // Uncompressed size is 16 bits plus 1, so 1 to 65536 bytes.
    chunkOut_ = ((size_t(in_[inPos_ + 1]) << 8) | in_[inPos_ + 2]) + 1;
    inPos_ += 3;
    if (control == 1) {
      decoder_->ResetDictionary();
      taken_ = 0;
      needDictReset_ = false;
    } else if (needDictReset_) {
      ThrowCorrupt("LZMA2 stream does not start with a dictionary reset");
    }
    chunkIsLzma_ = false;
    chunkIn_ = chunkOut_;
    Ensure(chunkIn_);
    return;
  }
  if (control < 0x80) ThrowCorrupt("bad LZMA2 chunk");
  // Reset levels: 0 continues, 1 resets state, 2 also reads new properties, 3 also resets the
  // dictionary. For example, control 0xE0 gives (0xE0 >> 5) & 3 = 3.
  const unsigned reset = (control >> 5) & 3;
  Ensure(reset >= 2 ? 6 : 5);
  const uint8_t* h = in_.get() + inPos_;
  // Output size takes 21 bits (5 from the control byte plus 16) plus 1; input size takes 16 bits
  // plus 1.
  chunkOut_ = ((size_t(control & 0x1F) << 16) | (size_t(h[1]) << 8) | h[2]) + 1;
  chunkIn_ = ((size_t(h[3]) << 8) | h[4]) + 1;
  inPos_ += 5;
  if (reset == 3) {
    decoder_->ResetDictionary();
    taken_ = 0;
    needDictReset_ = false;
  } else if (needDictReset_) {
    ThrowCorrupt("LZMA2 stream does not start with a dictionary reset");
  }
  if (reset >= 2) {
    unsigned d = in_[inPos_++];
    if (d >= 9 * 5 * 5 || !decoder_->SetProperties(d % 9, (d / 9) % 5, d / 45))
      ThrowCorrupt("bad LZMA2 chunk properties");
    needProps_ = false;
  } else if (needProps_) {
    ThrowCorrupt("LZMA2 chunk without properties");
  }
  // A properties change (level 2 or 3) always also resets the models here.
  if (reset >= 1) decoder_->ResetState();
  // The range decoder needs 5 bytes of the chunk's input.
  if (chunkIn_ < 5) ThrowCorrupt("bad LZMA2 chunk");
  Ensure(chunkIn_);
  if (!decoder_->InitRange(in_.get() + inPos_)) ThrowCorrupt("LZMA2 data error");
  inPos_ += 5;
  chunkIn_ -= 5;
  chunkIsLzma_ = true;
}

size_t Lzma2Stream::Read(uint8_t* buf, size_t size) {
  while (taken_ == decoder_->Position()) {
    if (remaining_ == 0) return 0;
    if (decoder_->Position() == decoder_->WindowSize()) {
      decoder_->Wrap();
      taken_ = 0;
    }
    if (chunkOut_ == 0) {
      // Bytes Run left unread at the chunk's end are skipped so the next header is read in the
      // right place.
      if (chunkIsLzma_) {  // the rest of a finished chunk's input is padding
        inPos_ += chunkIn_;
        chunkIn_ = 0;
      }
      if (ended_) ThrowCorrupt("LZMA2 data ends before its declared size");
      StartChunk();
      continue;
    }
    const size_t room = decoder_->WindowSize() - decoder_->Position();
    // One step is limited by the window room, the chunk's output left and the declared size left.
    const size_t want = size_t(std::min<uint64_t>(std::min(room, chunkOut_), remaining_));
    const size_t start = decoder_->Position();
    if (!chunkIsLzma_) {
      decoder_->PutUncompressed(in_.get() + inPos_, want);
      inPos_ += want;
      chunkIn_ -= want;
    } else {
      const uint8_t* in = in_.get() + inPos_;
      // Reading past the chunk end only touches later buffer bytes or the pad; the used check
      // below rejects it.
      const LzmaDecoder::Status status = decoder_->Run(start + want, &in, in + chunkIn_);
      const size_t used = size_t(in - (in_.get() + inPos_));
      // An end marker inside an LZMA2 chunk also counts as an error.
      if (status != LzmaDecoder::Status::kOk || used > chunkIn_) ThrowCorrupt("LZMA2 data error");
      inPos_ += used;
      chunkIn_ -= used;
    }
    const size_t produced = decoder_->Position() - start;
    // A step that produces nothing would otherwise loop forever.
    if (produced == 0) ThrowCorrupt("LZMA2 data error");
    chunkOut_ -= produced;
    remaining_ -= produced;
    // A match may not continue past the end of its chunk.
    if (chunkOut_ == 0 && chunkIsLzma_ && decoder_->HasPendingMatch()) ThrowCorrupt("LZMA2 data error");
  }
  const size_t n = std::min(size, decoder_->Position() - taken_);
  std::memcpy(buf, decoder_->Window() + taken_, n);
  taken_ += n;
  return n;
}

}  // namespace sevenzip
