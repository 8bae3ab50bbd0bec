// Test support: a bare protocol client for the simulator's tests.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "client/net/socket.h"
#include "client/protocol/catalogue.h"
#include "client/protocol/frame.h"

namespace yy::sim::testing {

// A bare client: sends one message, returns the decoded messages that came back (the
// acknowledgement as a null entry) once `count` frames arrived.
class BareClient {
 public:
  explicit BareClient(int port)
      : connection_(net::TcpConnection::Connect("127.0.0.1", port, std::chrono::milliseconds(2000))) {}
  bool ok() const { return connection_ != nullptr; }

  std::vector<std::unique_ptr<protocol::NetMsgBase>> Exchange(const protocol::NetMsgBase& message,
                                                             size_t count) {
    std::vector<uint8_t> frame;
    protocol::BuildFrame(message, &frame);
    connection_->SendAll(frame.data(), frame.size());
    std::vector<std::unique_ptr<protocol::NetMsgBase>> out;
    while (out.size() < count) {
      const long got = connection_->Receive(assembler_.WritePtr(), assembler_.Wanted());
      if (got <= 0) break;
      if (assembler_.Commit(static_cast<size_t>(got)) != protocol::FrameAssembler::Status::kFrame)
        continue;
      uint8_t* body = assembler_.Body();
      protocol::UnscrambleBody(body, assembler_.BodyLength());
      int32_t type = 0;
      protocol::ReadMsgType(body, assembler_.BodyLength(), &type);
      auto reply = protocol::CreateReceived(type);
      size_t consumed;
      if (reply && !reply->Decode(body + 4, assembler_.BodyLength() - 4, &consumed)) reply.reset();
      out.push_back(std::move(reply));
    }
    return out;
  }

 private:
  std::shared_ptr<net::TcpConnection> connection_;
  protocol::FrameAssembler assembler_;
};

}  // namespace yy::sim::testing
