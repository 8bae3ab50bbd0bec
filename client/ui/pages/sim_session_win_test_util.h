// Test support: the main window connected to the native simulator in-process. Requests go out on
// a real MainChannel, replies come back through the real dispatcher as posted notifications; the
// rest of the program's services are the recording fake (clipboard, boxes, pictures).
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "client/net/dispatch.h"
#include "client/net/main_channel.h"
#include "client/net/sinks_win.h"
#include "client/net/socket.h"
#include "client/ui/fake_services_win.h"
#include "client/ui/frame_wnd_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client::testing {

// "main picture control" ports from the file named by YY_SIM_PORTS (the ctest fixture's), or
// from `path` when given.
struct SimPorts {
  int main = 0, picture = 0, control = 0;
};
inline SimPorts ReadSimPorts(const char* path = nullptr) {
  SimPorts p;
  const char* file = path ? path : std::getenv("YY_SIM_PORTS");
  std::ifstream in(file ? file : "");
  in >> p.main >> p.picture >> p.control;
  return p;
}

// One line to the simulator's control port; its answer.
inline std::string SimControl(const SimPorts& ports, const std::string& line) {
  using namespace std::chrono_literals;
  net::SocketLibrary library;
  auto c = net::TcpConnection::Connect("127.0.0.1", ports.control, 5000ms);
  if (!c) return "error no control connection";
  const std::string out = line + "\n";
  c->SendAll(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  std::string answer;
  uint8_t buffer[65536];
  for (;;) {
    const long got = c->Receive(buffer, sizeof buffer);
    if (got <= 0) break;
    answer.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
    if (answer.back() == '\n') break;
  }
  return answer;
}

// FakeServices whose requests reach the simulator.
class SimServices : public FakeServices {
 public:
  explicit SimServices(const SimPorts& ports) {
    net::MainChannelOptions options;
    options.addresses = {"127.0.0.1"};
    const int port = ports.main;
    options.port = [port] { return port; };
    options.connectTimeout = std::chrono::milliseconds(5000);
    channel_ = std::make_unique<net::MainChannel>(options);
    dispatcher_ = std::make_unique<net::MainDispatcher>(
        *channel_, [this](unsigned n, std::unique_ptr<protocol::NetMsgBase> m) { return post_(n, std::move(m)); },
        [](const std::string&, net::BoxCaption, net::BoxOwner) {});
    channel_->SetHandlers(
        [this](uint8_t* body, size_t length) {
          if (onFrame) onFrame();
          dispatcher_->DispatchMain(body, length);
          if (onDispatched) onDispatched();
        },
        [] {});
  }
  ~SimServices() override { channel_->Stop(); }

  // Connects and logs in as the demo merchant; replies go to `window`.
  bool Connect(HWND window) {
    post_ = net::MakeWindowPostSink(window);
    if (!channel_->Start()) return false;
    auto login = std::make_unique<protocol::LoginSnd>();
    login->userName = "13800138000";
    login->password = "123456";
    login->clientKind = protocol::LoginSnd::kClientKind;
    login->clientVersion = protocol::LoginSnd::kClientVersion;
    return channel_->Enqueue(std::move(login));
  }
  bool Enqueue(std::unique_ptr<protocol::NetMsgBase> message) override { return channel_->Enqueue(std::move(message)); }
  int32_t UserId() const override { return channel_->userId(); }

  // Called on the receive thread when a whole frame has arrived, before it is decoded.
  std::function<void()> onFrame;
  // Called on the receive thread once that frame is decoded and posted.
  std::function<void()> onDispatched;

 private:
  net::SocketLibrary sockets_;
  net::PostSink post_;
  std::unique_ptr<net::MainChannel> channel_;
  std::unique_ptr<net::MainDispatcher> dispatcher_;
};

// Pumps until `ready` holds; false after `ms`.
template <class F>
bool PumpUntil(F ready, DWORD ms = 15000) {
  const DWORD start = GetTickCount();
  while (!ready()) {
    if (GetTickCount() - start > ms) return false;
    testkit::PumpMessages(20);
  }
  return true;
}

}  // namespace yy::client::testing
