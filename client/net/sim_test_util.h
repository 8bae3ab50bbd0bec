// Test support: a client wired like the program (channel, dispatcher, session) whose sinks
// record what the window would get, and a simulator on loopback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/net/dispatch.h"
#include "client/net/main_channel.h"
#include "client/net/session.h"
#include "client/protocol/describe.h"
#include "tools/platform-sim/simulator.h"

namespace yy::net::testing {

using namespace std::chrono_literals;

// Polls `done` until it holds or `limit` passes.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  // The steady clock keeps wall-clock changes out of the limit. `done` is checked again after the
  // deadline check, so it is tried at least once.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// One recorded post: its number, plus the message's class name and `Describe` text, both empty for
// a null message.
struct Posted {
  unsigned n;
  std::string className;
  std::string fields;
};

// Records posts and boxes under one mutex, so sinks called from channel threads and reads from the
// test thread do not overlap. The sinks capture `this`, so the `Recorder` must outlive them.
class Recorder {
 public:
  PostSink Post() {
    return [this](unsigned n, std::unique_ptr<protocol::NetMsgBase> message) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The hook runs under the recorder's mutex, so it cannot call back into the `Recorder`
      // without deadlocking.
      if (on_post_) on_post_(n, message.get());
      posts_.push_back(Posted{n, message ? message->ClassName() : "",
                              message ? protocol::Describe(*message) : ""});
      return deliver_;  // the object is deleted here either way: the test is the window
    };
  }
  MessageBoxSink Box() {
    return [this](const std::string& text, BoxCaption caption, BoxOwner owner) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The box owner is not recorded.
      boxes_.push_back(text);
      captions_.push_back(caption);
    };
  }
  std::vector<Posted> posts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return posts_;
  }
  std::vector<std::string> boxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
  }
  std::vector<BoxCaption> captions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return captions_;
  }
  size_t Count(unsigned n) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t c = 0;
    // The comparison adds one for each match.
    for (const Posted& p : posts_) c += p.n == n;
    return c;
  }
  void OnPost(std::function<void(unsigned, protocol::NetMsgBase*)> f) {
    std::lock_guard<std::mutex> lock(mutex_);
    on_post_ = std::move(f);
  }
  // Sets the value every later post returns to the poster.
  void SetDeliver(bool deliver) {
    std::lock_guard<std::mutex> lock(mutex_);
    deliver_ = deliver;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Posted> posts_;
  std::vector<std::string> boxes_;
  std::vector<BoxCaption> captions_;
  std::function<void(unsigned, protocol::NetMsgBase*)> on_post_;
  bool deliver_ = true;
};

// The program's wiring: the lost notification starts the reconnect when `autoReconnect`.
struct TestClient {
  // Members initialize in declaration order, so `recorder` exists before `dispatcher` takes its
  // sinks, and `channel` exists before both objects that hold a reference to it.
  TestClient(MainChannelOptions options, SessionOptions sessionOptions, bool autoReconnect)
      : channel(std::move(options)),
        dispatcher(channel, recorder.Post(), recorder.Box()),
        session(channel, sessionOptions) {
    channel.SetHandlers([this](uint8_t* body, size_t length) { dispatcher.DispatchMain(body, length); },
                        [this, autoReconnect] {
                          // A lost connection is recorded as a post with a null message, so its
                          // class and fields are empty.
                          recorder.Post()(kNotifyConnectionLost, nullptr);
                          if (autoReconnect) session.StartReconnect();
                        });
  }
  // Stopping the session also stops the channel, before the members are destroyed.
  ~TestClient() { session.Stop(); }

  Recorder recorder;
  MainChannel channel;
  MainDispatcher dispatcher;
  Session session;
};

inline std::unique_ptr<sim::Simulator> StartSimulator(std::vector<std::string> addresses = {"127.0.0.1"}) {
  sim::SimulatorOptions options;
  options.mainAddresses = std::move(addresses);
  // Port 0 asks for free ports; the tests read the chosen ones back through `mainPort` and
  // `picturePort`.
  options.mainPort = 0;
  options.picturePort = 0;
  auto simulator = std::make_unique<sim::Simulator>(options);
  std::string error;
  // `EXPECT` instead of `ASSERT` marks the test failed but still returns the simulator.
  EXPECT_TRUE(simulator->Start(&error)) << error;
  return simulator;
}

inline MainChannelOptions ChannelTo(const sim::Simulator& simulator,
                                    std::vector<std::string> addresses = {"127.0.0.1"}) {
  MainChannelOptions options;
  options.addresses = std::move(addresses);
  const int port = simulator.mainPort();
  // The port is captured by value, so the function does not depend on the simulator object.
  options.port = [port] { return port; };
  options.connectTimeout = std::chrono::milliseconds(2000);
  return options;
}

// The frames of class `className` the simulator received, in order.
inline std::vector<sim::Simulator::Received> FramesOf(const sim::Simulator& simulator,
                                                      const std::string& className) {
  std::vector<sim::Simulator::Received> out;
  for (const auto& r : simulator.ReceivedFrames()) {
    if (r.className == className) out.push_back(r);
  }
  return out;
}

}  // namespace yy::net::testing
