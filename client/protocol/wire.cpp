/*
 * Implements the wire format: the body byte shift, little-endian int32 encoding, a field reader
 * that either reads a whole value or changes nothing, the fixed acknowledgement frame, and stream
 * reassembly. FrameAssembler works in two phases on one buffer: it first collects the 4-byte
 * prefix, then grows `needed_` to the frame length and collects the rest. The owner loops
 * WritePtr/Wanted, receive, Commit. A finished frame stays readable through Body() until the next
 * of those three calls, which starts the next frame.
 */
#include "client/protocol/wire.h"

#include <cstring>

namespace yy::protocol {

namespace {

// Adds `delta` to every byte, modulo 256, eight bytes at a time: the low seven bits of each
// byte are added without carries between bytes, the top bit is fixed up by XOR.
void AddToEveryByte(uint8_t* data, size_t length, uint8_t delta) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  // The delta copied into all eight bytes, e.g. 0x20 gives 0x2020202020202020; a byte times
  // 0x01…01 cannot carry between bytes.
  const uint64_t spread = 0x0101010101010101ULL * delta;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t x;
    std::memcpy(&x, data + i, 8);
    // Each low-7-bit sum is at most 0x7F + 0x7F = 0xFE, so it never carries into the next byte.
    // The top bit is then x's top bit XOR delta's top bit XOR the carry out of bit 6. Example: x
    // byte 0xF0, delta 0x20: 0x70 + 0x20 = 0x90, (0xF0 ^ 0x20) & 0x80 = 0x80, 0x90 ^ 0x80 = 0x10,
    // which is 0x110 mod 256.
    x = ((x & kLow7) + (spread & kLow7)) ^ ((x ^ spread) & kHigh);
    std::memcpy(data + i, &x, 8);
  }
  // The last 0 to 7 bytes, one at a time.
  for (; i < length; ++i) data[i] = static_cast<uint8_t>(data[i] + delta);
}

}  // namespace

void ScrambleBody(uint8_t* body, size_t length) { AddToEveryByte(body, length, kBodyOffset); }

void UnscrambleBody(uint8_t* body, size_t length) {
  // 0x100 - offset is the offset's additive inverse mod 256. For an offset of 0x10 that is 0xF0,
  // and 0x10 + 0xF0 = 0x100 ≡ 0, so this undoes ScrambleBody.
  AddToEveryByte(body, length, static_cast<uint8_t>(0x100 - kBodyOffset));
}

void StoreInt32(uint8_t* at, int32_t value) {
  // Shifting the unsigned form keeps negatives well defined: -1 stores FF FF FF FF.
  const uint32_t v = static_cast<uint32_t>(value);
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

int32_t LoadInt32(const uint8_t* at) {
  // Assembled byte by byte, so the result does not depend on host byte order; byte 3's top bit
  // becomes the sign.
  const uint32_t v = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
                     uint32_t{at[3]} << 24;
  return static_cast<int32_t>(v);
}

bool WireReader::ReadInt32(int32_t* out) {
  if (remaining_ < 4) return false;
  *out = LoadInt32(cursor_);
  cursor_ += 4;
  remaining_ -= 4;
  return true;
}

bool WireReader::ReadInt16(int16_t* out) {
  if (remaining_ < 2) return false;
  *out = static_cast<int16_t>(static_cast<uint16_t>(cursor_[0] | cursor_[1] << 8));
  cursor_ += 2;
  remaining_ -= 2;
  return true;
}

bool WireReader::ReadByte(uint8_t* out) {
  if (remaining_ < 1) return false;
  *out = *cursor_++;
  --remaining_;
  return true;
}

bool WireReader::ReadBool(bool* out) {
  uint8_t b;
  if (!ReadByte(&b)) return false;
  *out = b != 0;
  return true;
}

bool WireReader::ReadDouble(double* out) {
  if (remaining_ < 8) return false;
  uint64_t bits = 0;
  // Walks from the last byte down, so cursor_[0] ends up as the lowest byte (little-endian on any
  // host).
  for (int i = 7; i >= 0; --i) bits = bits << 8 | cursor_[i];
  static_assert(sizeof(double) == 8, "IEEE-754 binary64 expected");
  std::memcpy(out, &bits, 8);
  cursor_ += 8;
  remaining_ -= 8;
  return true;
}

bool WireReader::ReadRaw(size_t count, uint8_t* out) {
  if (remaining_ < count) return false;
  if (count != 0) std::memcpy(out, cursor_, count);
  cursor_ += count;
  remaining_ -= count;
  return true;
}

bool WireReader::ReadString(std::string* out) {
  // Most strings are short: look at the first bytes directly, hand longer ones to memchr.
  size_t length = 0;
  const size_t quick = remaining_ < 24 ? remaining_ : 24;
  while (length < quick && cursor_[length] != 0) ++length;
  // Either no 0 byte was found in the first `quick` bytes, or the whole remainder has been scanned
  // without one. For example, with 10 bytes left and no 0 byte the read fails; with 100 left,
  // memchr searches bytes 24 to 99.
  if (length == quick) {
    if (length == remaining_) return false;
    const void* zero = std::memchr(cursor_ + length, 0, remaining_ - length);
    if (zero == nullptr) return false;
    length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - cursor_);
  }
  out->assign(reinterpret_cast<const char*>(cursor_), length);
  // The +1 also consumes the terminating 0 byte.
  cursor_ += length + 1;
  remaining_ -= length + 1;
  return true;
}

bool WireReader::ReadBlob(std::vector<uint8_t>* out, size_t limit) {
  if (remaining_ < 4) return false;
  const int32_t count = LoadInt32(cursor_);
  if (count < 0) return false;
  const size_t n = static_cast<size_t>(count);
  // remaining_ >= 4 here, so the subtraction cannot wrap. For example, with 10 bytes left and a
  // count of 7, 7 > 6 fails and the cursor stays unmoved.
  if (n > limit || n > remaining_ - 4) return false;
  out->assign(cursor_ + 4, cursor_ + 4 + n);
  cursor_ += 4 + n;
  remaining_ -= 4 + n;
  return true;
}

bool ReadMsgType(const uint8_t* body, size_t length, int32_t* type) {
  WireReader reader(body, length);
  return reader.ReadInt32(type);
}

std::vector<uint8_t> AckFrame() {
  std::vector<uint8_t> frame(8);
  StoreInt32(frame.data(), 8);
  StoreInt32(frame.data() + 4, kAckType);
  // Only the msgType is shifted; the prefix 8 goes out untransformed.
  ScrambleBody(frame.data() + 4, 4);
  return frame;
}

FrameAssembler::FrameAssembler() : buffer_(1024) {}

void FrameAssembler::Reset() {
  filled_ = 0;
  needed_ = kPrefixLength;
  have_length_ = false;
  frame_ready_ = false;
}

// The reset is deferred so that Body() stays valid after kFrame until the owner next asks for
// space or commits.
void FrameAssembler::StartNextIfDone() {
  if (frame_ready_) Reset();
}

uint8_t* FrameAssembler::WritePtr() {
  StartNextIfDone();
  return buffer_.data() + filled_;
}

size_t FrameAssembler::Wanted() {
  StartNextIfDone();
  return needed_ - filled_;
}

FrameAssembler::Status FrameAssembler::Commit(size_t count) {
  StartNextIfDone();
  if (count > needed_ - filled_) count = needed_ - filled_;  // the caller over-reported
  filled_ += count;
  if (filled_ < needed_) return Status::kNeedMore;
  if (!have_length_) {
    const int32_t length = LoadInt32(buffer_.data());
    if (length < kMinFrameLength || length > kMaxFrameLength) {
      Reset();
      return Status::kBadLength;
    }
    have_length_ = true;
    needed_ = static_cast<size_t>(length);
    // Only the 4 prefix bytes need copying, since filled_ is 4 at this point.
    if (needed_ > buffer_.size()) {
      std::vector<uint8_t> larger(needed_);
      std::memcpy(larger.data(), buffer_.data(), filled_);
      buffer_.swap(larger);
    }
    // kMinFrameLength 8 exceeds the prefix, so at least 4 body bytes are always still missing.
    return Status::kNeedMore;
  }
  frame_ready_ = true;
  return Status::kFrame;
}

}  // namespace yy::protocol
