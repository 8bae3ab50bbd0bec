// The frame format both connections speak, in both directions.
//
//   offset 0  int32 LE  frameLength: the whole frame, these 4 bytes included (body length + 4)
//   offset 4  body      msgType (int32 LE) then the message's fields; every body byte has
//                       kBodyOffset added (mod 256) on the wire. The prefix is not transformed.
//
// Field encodings (all little-endian): int32, int16, byte, bool (one byte, non-zero reads as
// true), double (IEEE-754 binary64), string (GBK bytes then one 0 byte, no length prefix),
// blob (int32 count then the bytes), list (int32 count then the elements; count <= 0 = none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yy::protocol {

// One byte added to every body byte by the sender and subtracted by the receiver. Client and
// server must agree on it; it hides nothing from anyone who looks.
#ifndef YY_BODY_OFFSET
#define YY_BODY_OFFSET 0x5A
#endif
inline constexpr uint8_t kBodyOffset = YY_BODY_OFFSET;
static_assert(kBodyOffset != 0, "the body offset must be non-zero");

inline constexpr int32_t kMaxFrameLength = 4096000;  // inclusive
inline constexpr int32_t kMinFrameLength = 8;        // prefix + msgType
inline constexpr int32_t kPrefixLength = 4;
inline constexpr int32_t kAckType = 100;
inline constexpr int32_t kMaxUpdateFileBytes = 50000000;

void ScrambleBody(uint8_t* body, size_t length);
void UnscrambleBody(uint8_t* body, size_t length);

void StoreInt32(uint8_t* at, int32_t value);
int32_t LoadInt32(const uint8_t* at);

// Sequential reader over a received body. Every Read* either reads the whole value and advances
// the cursor, or returns false and leaves cursor and remaining count exactly as they were.
class WireReader {
 public:
  WireReader(const uint8_t* data, size_t size) : cursor_(data), remaining_(size) {}

  bool ReadInt32(int32_t* out);
  bool ReadInt16(int16_t* out);
  bool ReadByte(uint8_t* out);
  bool ReadBool(bool* out);
  bool ReadDouble(double* out);
  bool ReadRaw(size_t count, uint8_t* out);
  // GBK text up to a 0 byte that must lie within the remaining bytes; consumes text and 0 byte.
  bool ReadString(std::string* out);
  // int32 count then that many bytes; a negative count, a count above `limit` or above what
  // remains fails before anything is allocated.
  bool ReadBlob(std::vector<uint8_t>* out, size_t limit = SIZE_MAX);

  const uint8_t* cursor() const { return cursor_; }
  size_t remaining() const { return remaining_; }

 private:
  const uint8_t* cursor_;
  size_t remaining_;
};

// Reads msgType from the front of an unscrambled body; false when fewer than 4 bytes.
bool ReadMsgType(const uint8_t* body, size_t length, int32_t* type);

// The bytes of an acknowledgement frame (type 100, no fields): 8 bytes.
std::vector<uint8_t> AckFrame();

// Receive-side frame assembly for a stream socket. The buffer starts at 1024 bytes and is
// replaced by one exactly as large as a longer frame; it never shrinks. The owner asks where
// and how much to read next, reads at most that much, and commits what arrived:
//
//   while (true) { n = recv(sock, a.WritePtr(), a.Wanted()); ...; switch (a.Commit(n)) ... }
//
// A length prefix outside [kMinFrameLength, kMaxFrameLength] is reported as kBadLength; the
// connection must then be closed (the stream cannot be resynchronised).
class FrameAssembler {
 public:
  enum class Status { kNeedMore, kFrame, kBadLength };

  FrameAssembler();

  uint8_t* WritePtr();
  size_t Wanted();
  Status Commit(size_t count);

  // Valid after Commit returned kFrame, until the next Commit: the body (still scrambled).
  uint8_t* Body() { return buffer_.data() + kPrefixLength; }
  size_t BodyLength() const { return needed_ - kPrefixLength; }
  int32_t FrameLength() const { return static_cast<int32_t>(needed_); }
  size_t Capacity() const { return buffer_.size(); }

  // Forget a partly read frame (after a connection was closed and reopened).
  void Reset();

 private:
  void StartNextIfDone();

  std::vector<uint8_t> buffer_;
  size_t filled_ = 0;
  size_t needed_ = kPrefixLength;
  bool have_length_ = false;
  bool frame_ready_ = false;
};

}  // namespace yy::protocol
