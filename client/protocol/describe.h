// A one-line JSON text of a message's fields, in wire order, for tools, test diagnostics and
// the simulator's record of received frames. Strings are shown as UTF-8 (converted from GBK),
// doubles with full precision, blobs as hex.
#pragma once

#include <cstddef>
#include <string>

#include "client/protocol/net_msg.h"

namespace yy::protocol {

struct DescribeOptions {
  bool maskSecrets = false;      // show password fields as "***"
  size_t maxBlobBytes = SIZE_MAX;  // longer blobs show their first bytes and their length
};

// {"class":"LoginSnd","type":1001,"fields":{"userName":"...",...}}; "{}" for an object that is
// not of a catalogue class.
std::string Describe(const NetMsgBase& message, const DescribeOptions& options = {});

}  // namespace yy::protocol
