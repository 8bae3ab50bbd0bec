/*
 * Sizes the message with a null encode, rejects bodies under 4 bytes or over the limit, encodes,
 * writes the length prefix, then scrambles only the body.
 */
#include "client/protocol/frame.h"

namespace yy::protocol {

FrameError BuildFrame(const NetMsgBase& message, std::vector<uint8_t>* frame) {
  frame->clear();
  const int32_t body = message.Encode(nullptr, 0);
  if (body < 4 || body > kMaxFrameLength - kPrefixLength) return FrameError::kTooLarge;
  frame->resize(static_cast<size_t>(body) + kPrefixLength);
  message.Encode(frame->data() + kPrefixLength, body);
  // The prefix counts itself, so a 100-byte body stores 100 + kPrefixLength.
  StoreInt32(frame->data(), body + kPrefixLength);
  ScrambleBody(frame->data() + kPrefixLength, static_cast<size_t>(body));
  return FrameError::kNone;
}

}  // namespace yy::protocol
