// Building a frame for the sender side.
#pragma once

#include <cstdint>
#include <vector>

#include "client/protocol/net_msg.h"

namespace yy::protocol {

enum class FrameError { kNone, kTooLarge };

// Encodes `message` into a complete frame: length prefix, then the scrambled body. Fails with
// kTooLarge (and leaves `frame` empty) when the frame would exceed kMaxFrameLength, which the
// receiving side would refuse anyway.
FrameError BuildFrame(const NetMsgBase& message, std::vector<uint8_t>* frame);

}  // namespace yy::protocol
