// MainChannel: the session's connection to the platform server.
//
// One frame is in flight at a time: the next leaves only after the server acknowledged the last
// with a type-100 frame (OnAcknowledged) or the acknowledgement time-out closed the connection.
// Messages wait in a FIFO queue that survives reconnection. A frame that was in flight when the
// connection died was never acknowledged, but the server may still have acted on it, and the
// protocol has no message ids to tell a repeat from a new request. So only a request whose
// repetition changes nothing (protocol::RepeatOf: a query) is sent again first on the next
// connection, and only once: a frame the server keeps refusing (closing the connection on it) is
// then dropped, so that it cannot block the session for ever. Any other request (a publish, a
// payment, a chat line...) is dropped: sent at most once; its page learns after the reconnect
// that its answer is not coming and re-queries the truth. The re-login of a reconnect goes
// before all.
//
// Threads: each successful Start runs one send thread and one receive thread for that
// connection. The send thread sleeps until there is something to send, an acknowledgement
// arrives, the time-out falls due or the channel stops. The receive thread blocks in reads and
// hands each complete frame body to the frame handler (the dispatcher) on its own thread. On a
// lost connection it calls the lost handler (which posts the connection-lost notification).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/net/clock.h"
#include "client/net/socket.h"
#include "client/protocol/net_msg.h"

namespace yy::net {

// The built-in platform server addresses, a build setting (YY_SERVER_ADDRESSES, three dotted
// IPv4 addresses separated by commas).
std::vector<std::string> BuiltInServerAddresses();

struct MainChannelOptions {
  std::vector<std::string> addresses = BuiltInServerAddresses();
  std::function<int()> port;  // read at every connection attempt (init.ini PORT)
  std::chrono::milliseconds ackTimeout{120000};
  std::chrono::milliseconds connectTimeout{20000};
  Clock* clock = nullptr;  // null: the steady clock
};

class MainChannel {
 public:
  using FrameHandler = std::function<void(uint8_t* body, size_t length)>;
  using LostHandler = std::function<void()>;

  explicit MainChannel(MainChannelOptions options);
  ~MainChannel();  // stops and joins its threads
  MainChannel(const MainChannel&) = delete;
  MainChannel& operator=(const MainChannel&) = delete;

  // Set before the first Start.
  void SetHandlers(FrameHandler onFrame, LostHandler onLost);

  // True at once when connected. Otherwise connects to the next built-in address (rotating,
  // whether the attempt succeeds or not) and starts the two threads. False: nothing started.
  bool Start();

  // Queues a message; the channel owns it from here. False (and nothing queued or sent) when
  // its frame would exceed the 4,096,000-byte limit.
  bool Enqueue(std::unique_ptr<protocol::NetMsgBase> message);

  // Queues the re-login of a reconnect at the head of the queue, replacing any older login
  // still queued (its answer would be stale, and one login per connection is enough).
  bool EnqueueRelogin(std::unique_ptr<protocol::NetMsgBase> login);

  // A type-100 frame arrived: the next frame may leave.
  void OnAcknowledged();

  int32_t userId() const { return user_id_; }
  void SetUserId(int32_t id) { user_id_ = id; }
  bool running() const;
  int32_t awaitedType() const;
  size_t QueuedCount() const;

  // Ends both threads and waits for them (bounded by the connect time-out at worst). Queued
  // messages stay queued. Start fails from then on.
  void Stop();

 private:
  struct Pending {
    int32_t type;
    std::shared_ptr<const std::vector<uint8_t>> frame;
    bool mayRepeat = false;  // protocol::Repeat::kSafe: may be sent again after a lost connection
    bool resent = false;     // already sent again after a lost connection
  };

  static std::optional<Pending> MakePending(const protocol::NetMsgBase& message);

  void SendLoop(std::shared_ptr<TcpConnection> connection);
  void ReceiveLoop(std::shared_ptr<TcpConnection> connection);
  void ConnectionLost(const std::shared_ptr<TcpConnection>& connection);
  void JoinThreads();

  MainChannelOptions options_;
  SteadyClock steady_;
  Clock& clock_;
  SocketLibrary library_;
  FrameHandler on_frame_;
  LostHandler on_lost_;

  std::mutex start_mutex_;  // serialises Start and Stop; never taken under mutex_
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  std::optional<Pending> in_flight_;
  std::shared_ptr<TcpConnection> current_;
  bool running_ = false;
  int32_t awaited_type_ = 0;
  Clock::TimePoint sent_at_{};

  std::atomic<bool> stopping_{false};
  std::atomic<int32_t> user_id_{0};
  size_t next_address_ = 0;
  std::thread sender_;
  std::thread receiver_;
};

}  // namespace yy::net
