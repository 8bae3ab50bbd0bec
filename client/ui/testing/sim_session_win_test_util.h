// Test support: the main window connected to the native simulator in-process. Requests go out on
// a real MainChannel, replies come back through the real dispatcher as posted notifications; the
// rest of the program's services are the recording fake (clipboard, boxes, pictures).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "client/net/dispatch.h"
#include "client/net/main_channel.h"
#include "client/net/session.h"
#include "client/net/sim_fixture_win_test_util.h"
#include "client/net/sinks_win.h"
#include "client/net/socket.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"

namespace yy::client::testing {

// The demo merchant's login, as the login window sends it.
inline std::unique_ptr<protocol::LoginSnd> DemoLogin() {
  auto login = std::make_unique<protocol::LoginSnd>();
  login->userName = "13800138000";
  login->password = "123456";
  login->clientKind = protocol::LoginSnd::kClientKind;
  login->clientVersion = protocol::LoginSnd::kClientVersion;
  return login;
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
        [this] {
          if (reconnects) post_(net::kNotifyConnectionLost, nullptr);
        });
    net::SessionOptions session;
    session.reconnectInterval = std::chrono::milliseconds(50);
    session_ = std::make_unique<net::Session>(*channel_, session);
    session_->SetSavedLogin(*DemoLogin());
  }
  ~SimServices() override {
    session_->Stop();
    channel_->Stop();
  }

  // Set before Connect: a lost connection reaches the window as the program's does, and the
  // window's reconnect runs the real session's (the demo merchant logs in again).
  bool reconnects = false;
  void StartReconnect() override {
    FakeServices::StartReconnect();
    if (reconnects) session_->StartReconnect();
  }

  // Connects and logs in as the demo merchant; replies go to `window`.
  bool Connect(HWND window) {
    post_ = net::MakeWindowPostSink(window);
    if (!channel_->Start()) return false;
    return channel_->Enqueue(DemoLogin());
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
  std::unique_ptr<net::Session> session_;
};

}  // namespace yy::client::testing
