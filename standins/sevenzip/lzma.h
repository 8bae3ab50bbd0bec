// LZMA and LZMA2 decoding (the published LZMA stream format, and LZMA2 chunks as 7z and xz use them).
//
// LzmaDecoder is the core: range decoder, models and a circular output window, resumable at any
// symbol. LzmaStream and Lzma2Stream wrap it as InStream coders with a known output size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "standins/sevenzip/stream.h"

namespace sevenzip {

class LzmaDecoder {
 public:
  // Bytes one symbol may take from the input at most; input buffers keep this many readable
  // bytes (zeros if need be) past their end so the hot loop needs no per-byte bounds checks.
  static constexpr size_t kMaxSymbolInput = 64;

  enum class Status { kOk, kEndMarker, kError };

  // Throws ArchiveError(kMemory) when the window cannot be allocated.
  explicit LzmaDecoder(size_t windowSize, unsigned maxLcPlusLp = 12);

  // lc <= 8, lp <= 4, pb <= 4 and lc + lp within the limit given at construction.
  bool SetProperties(unsigned lc, unsigned lp, unsigned pb);
  void ResetState();        // models, state and repeat distances
  void ResetDictionary();   // forgets the window; call only when all output was taken
  // Starts a range-coded run from 5 bytes at in; false when the stream is malformed.
  bool InitRange(const uint8_t* in);

  // Decodes until the window position reaches outLimit (<= WindowSize()) or the input pointer
  // passes inLimit. Reading may run up to kMaxSymbolInput bytes past inLimit.
  Status Run(size_t outLimit, const uint8_t** in, const uint8_t* inLimit);

  // Stores bytes as they are (LZMA2 uncompressed chunks); size <= WindowSize() - Position().
  void PutUncompressed(const uint8_t* data, size_t size);

  // The window: bytes [a, Position()) written since the caller last took them. When the
  // position reaches WindowSize() the caller takes the rest and calls Wrap().
  const uint8_t* Window() const { return window_.get(); }
  size_t WindowSize() const { return windowSize_; }
  size_t Position() const { return pos_; }
  void Wrap();
  bool HasPendingMatch() const { return pendingLen_ != 0; }

 private:
  struct LenModel;

  std::unique_ptr<uint8_t[]> window_;
  size_t windowSize_;
  size_t pos_ = 0;
  bool full_ = false;      // the window has wrapped since the last dictionary reset
  uint32_t base_ = 0;      // position of window byte 0 since the dictionary reset (mod 2^32)
  std::vector<uint16_t> probs_;
  unsigned lc_ = 3, lp_ = 0, pb_ = 2;
  unsigned maxLcPlusLp_;
  unsigned state_ = 0;
  uint32_t rep_[4] = {0, 0, 0, 0};
  uint32_t range_ = 0xFFFFFFFF, code_ = 0;
  size_t pendingLen_ = 0;  // bytes of a match still to copy when the output limit cut it
};

// LZMA with the 5-byte 7z properties (lc/lp/pb byte, dictionary size) and a known output size.
class LzmaStream : public InStream {
 public:
  LzmaStream(InStream& source, const uint8_t* props, size_t propsSize, uint64_t outSize,
             uint64_t maxWindow = UINT64_MAX);
  size_t Read(uint8_t* buf, size_t size) override;

 private:
  void Refill();
  void Decode(size_t limit);

  InStream& source_;
  std::unique_ptr<LzmaDecoder> decoder_;
  std::unique_ptr<uint8_t[]> in_;
  size_t inPos_ = 0, inEnd_ = 0;
  bool sourceEnded_ = false;
  bool started_ = false;
  bool ended_ = false;
  size_t taken_ = 0;  // window position up to which output has been handed out
  uint64_t remaining_;
};

// LZMA2 with its 1-byte 7z property (dictionary size) and a known output size.
class Lzma2Stream : public InStream {
 public:
  Lzma2Stream(InStream& source, const uint8_t* props, size_t propsSize, uint64_t outSize,
              uint64_t maxWindow = UINT64_MAX);
  size_t Read(uint8_t* buf, size_t size) override;

 private:
  void Ensure(size_t n);
  void StartChunk();

  InStream& source_;
  std::unique_ptr<LzmaDecoder> decoder_;
  std::unique_ptr<uint8_t[]> in_;
  size_t inPos_ = 0, inEnd_ = 0;
  bool sourceEnded_ = false;
  size_t taken_ = 0;
  uint64_t remaining_;
  bool needDictReset_ = true, needProps_ = true, ended_ = false;
  bool chunkIsLzma_ = false;
  size_t chunkOut_ = 0;  // output bytes left in the current chunk
  size_t chunkIn_ = 0;   // input bytes left in the current chunk
};

}  // namespace sevenzip
