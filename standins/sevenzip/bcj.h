// The x86 branch converter (BCJ): turns the absolute addresses that the encoder wrote into
// CALL (E8) and JMP (E9) operands back into relative ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "standins/sevenzip/stream.h"

namespace sevenzip {

class X86BranchDecoder {
 public:
  // Converts data, which continues the stream where the last call stopped. Returns how many
  // bytes are final; the rest (at most 4 bytes) must be passed again, followed by more data, or
  // taken as they are at the end of the stream.
  size_t Convert(uint8_t* data, size_t size);

 private:
  uint32_t position_ = 0;         // stream position of data[0]
  uint32_t lastOpcode_ = 0 - 5u;  // stream position of the last E8/E9 byte looked at
  uint32_t mask_ = 0;             // which of the previous bytes were E8/E9 (bit 1 = 1 byte back)
};

class BcjStream : public InStream {
 public:
  explicit BcjStream(InStream& source);
  size_t Read(uint8_t* buf, size_t size) override;

 private:
  InStream& source_;
  X86BranchDecoder decoder_;
  std::vector<uint8_t> buf_;
  size_t start_ = 0, ready_ = 0, end_ = 0;
  bool sourceEnded_ = false;
};

}  // namespace sevenzip
