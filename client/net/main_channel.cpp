/*
 * Runs the session connection: address rotation, one send thread and one receive thread per
 * connection, and a FIFO queue with at most one frame awaiting acknowledgement. Queue, in-flight
 * frame, current connection and flags are shared under mutex_. stopping_ and user_id_ are atomics
 * read without it, and start_mutex_ serialises Start against Stop. Each loop is tied to its own
 * connection object. Once current_ no longer equals it, that loop's thread stops touching the
 * channel. A later connection's threads therefore never race with an old one's.
 */
#include "client/net/main_channel.h"

#include <iterator>
#include <sstream>

#include "client/protocol/catalogue.h"
#include "client/protocol/frame.h"

#ifndef YY_SERVER_ADDRESSES
// Used only when the build does not define the address list.
#define YY_SERVER_ADDRESSES "127.0.0.1,127.0.0.2,127.0.0.3"
#endif

namespace yy::net {

// Splits on commas and skips empty items, so "a,,b" gives two addresses. Spaces are kept as
// written.
std::vector<std::string> BuiltInServerAddresses() {
  std::vector<std::string> out;
  std::stringstream list(YY_SERVER_ADDRESSES);
  std::string one;
  while (std::getline(list, one, ',')) {
    if (!one.empty()) out.push_back(one);
  }
  return out;
}

MainChannel::MainChannel(MainChannelOptions options)
    : options_(std::move(options)), clock_(options_.clock ? *options_.clock : steady_) {}

MainChannel::~MainChannel() { Stop(); }

void MainChannel::SetHandlers(FrameHandler onFrame, LostHandler onLost) {
  on_frame_ = std::move(onFrame);
  on_lost_ = std::move(onLost);
}

bool MainChannel::running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

int32_t MainChannel::awaitedType() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return awaited_type_;
}

size_t MainChannel::QueuedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The frame awaiting acknowledgement counts as queued.
  return queue_.size() + (in_flight_ ? 1 : 0);
}

void MainChannel::JoinThreads() {
  // Joins the send thread first, then the receive thread. A thread calling this on itself, for
  // example through the lost handler, is detached instead.
  for (std::thread* t : {&sender_, &receiver_}) {
    if (!t->joinable()) continue;
    if (t->get_id() == std::this_thread::get_id()) {
      t->detach();  // Start called from the connection's own thread: it is about to end
    } else {
      t->join();
    }
  }
}

bool MainChannel::Start() {
  std::lock_guard<std::mutex> start(start_mutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return true;
  }
  if (stopping_ || options_.addresses.empty()) return false;
  // Joining here is required: assigning a new std::thread to a still-joinable one would terminate
  // the program.
  JoinThreads();  // the previous connection's threads have ended or are ending

  // Rotates before the attempt is known to succeed. With three addresses, the fifth attempt uses
  // next_address_ 4, index 1.
  const std::string address = options_.addresses[next_address_ % options_.addresses.size()];
  ++next_address_;
  const int port = options_.port ? options_.port() : 27110;
  std::shared_ptr<TcpConnection> connection = TcpConnection::Connect(
      address, port, options_.connectTimeout, [this] { return stopping_.load(); });
  if (!connection) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = connection;
    running_ = true;
    awaited_type_ = 0;
  }
  // Each thread keeps its own shared pointer, so the connection outlives the reset of current_ in
  // ConnectionLost.
  receiver_ = std::thread(&MainChannel::ReceiveLoop, this, connection);
  sender_ = std::thread(&MainChannel::SendLoop, this, connection);
  return true;
}

std::optional<MainChannel::Pending> MainChannel::MakePending(
    const protocol::NetMsgBase& message) {
  auto frame = std::make_shared<std::vector<uint8_t>>();
  // A frame BuildFrame rejects, such as an oversized one, yields no Pending. Callers then queue
  // nothing.
  if (protocol::BuildFrame(message, frame.get()) != protocol::FrameError::kNone)
    return std::nullopt;
  return Pending{message.msgType, std::move(frame),
                 protocol::RepeatOf(message) == protocol::Repeat::kSafe};
}

bool MainChannel::Enqueue(std::unique_ptr<protocol::NetMsgBase> message) {
  if (!message) return false;
  std::optional<Pending> pending = MakePending(*message);
  if (!pending) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The frame bytes are built before the lock is taken. The message object is destroyed when
    // Enqueue returns.
    queue_.push_back(std::move(*pending));
  }
  wake_.notify_all();
  return true;
}

bool MainChannel::EnqueueRelogin(std::unique_ptr<protocol::NetMsgBase> login) {
  if (!login) return false;
  std::optional<Pending> pending = MakePending(*login);
  if (!pending) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
      // Removes every queued frame of the login's type, not just the first.
      it = it->type == pending->type ? queue_.erase(it) : std::next(it);
    }
    // Goes to the front, ahead of a query ConnectionLost put back at the head earlier. The
    // in-flight frame is left as it is.
    queue_.push_front(std::move(*pending));
  }
  wake_.notify_all();
  return true;
}

void MainChannel::OnAcknowledged() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any acknowledgement clears the wait, whatever frame is in flight.
    in_flight_.reset();
    awaited_type_ = 0;
  }
  wake_.notify_all();
}

void MainChannel::SendLoop(std::shared_ptr<TcpConnection> connection) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Also exits when a reconnect has replaced the connection, so an old send thread never sends on
  // the new one.
  while (!stopping_ && running_ && current_ == connection) {
    if (in_flight_) {
      // The timer starts before SendAll. With the default 120000 ms, a frame sent at t falls due
      // at t + 120 s.
      const Clock::TimePoint due = sent_at_ + options_.ackTimeout;
      if (clock_.Now() >= due) {
        connection->Shutdown();  // the receive thread sees it and reports the loss
        break;
      }
      // WaitUntil may return early. The loop then re-checks stopping, acknowledgement and the
      // deadline.
      clock_.WaitUntil(wake_, lock, due);
      continue;
    }
    if (queue_.empty()) {
      // No deadline; only Enqueue, an acknowledgement, a loss or Stop can wake it.
      clock_.WaitUntil(wake_, lock, Clock::Never());
      continue;
    }
    in_flight_ = std::move(queue_.front());
    queue_.pop_front();
    awaited_type_ = in_flight_->type;
    sent_at_ = clock_.Now();
    const std::shared_ptr<const std::vector<uint8_t>> frame = in_flight_->frame;
    // The lock is released during the blocking send, so the receive thread and Enqueue can
    // proceed. in_flight_ stays set meanwhile.
    lock.unlock();
    const bool sent = connection->SendAll(frame->data(), frame->size());
    lock.lock();
    if (!sent) {
      connection->Shutdown();
      break;
    }
  }
}

void MainChannel::ReceiveLoop(std::shared_ptr<TcpConnection> connection) {
  protocol::FrameAssembler assembler;
  for (;;) {
    const long got = connection->Receive(assembler.WritePtr(), assembler.Wanted());
    // Zero or a negative count, from a closed or failed socket, ends the loop.
    if (got <= 0) break;
    const auto status = assembler.Commit(static_cast<size_t>(got));
    // A bad length leaves the stream unreadable, so the connection is given up.
    if (status == protocol::FrameAssembler::Status::kBadLength) break;
    if (status == protocol::FrameAssembler::Status::kFrame && on_frame_)
      on_frame_(assembler.Body(), assembler.BodyLength());
  }
  // Reached on every exit, including the send thread's Shutdown and Stop.
  ConnectionLost(connection);
}

void MainChannel::ConnectionLost(const std::shared_ptr<TcpConnection>& connection) {
  bool report = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first report for the current connection counts. A stale connection only shuts down
    // and notifies.
    if (current_ == connection) {
      current_.reset();
      running_ = false;
      // The user id belongs to the session on this connection, so it is cleared.
      user_id_ = 0;
      // Never acknowledged: a query goes out first on the next connection, once. A frame lost
      // twice is dropped (a server that closes on it would otherwise be sent it for ever), and
      // so is any request that must not be repeated: the server may have acted on it already.
      if (in_flight_ && in_flight_->mayRepeat && !in_flight_->resent) {
        in_flight_->resent = true;
        queue_.push_front(std::move(*in_flight_));
      }
      in_flight_.reset();
      awaited_type_ = 0;
      // A loss caused by Stop is not reported.
      report = !stopping_;
    }
  }
  wake_.notify_all();
  connection->Shutdown();
  // Called without mutex_ held, so the handler may call Start or Enqueue.
  if (report && on_lost_) on_lost_();
}

void MainChannel::Stop() {
  // Set before taking start_mutex_, so a Start blocked in connecting sees it through its cancel
  // predicate and gives up.
  stopping_ = true;
  // Wakes a send thread sleeping without a deadline before this thread waits for start_mutex_.
  wake_.notify_all();
  std::lock_guard<std::mutex> start(start_mutex_);  // a Start in progress gives up or finishes
  std::shared_ptr<TcpConnection> connection;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connection = current_;
  }
  if (connection) connection->Shutdown();  // wakes the receive thread
  wake_.notify_all();
  // The queue is not cleared, and Start keeps returning false because stopping_ is never reset.
  JoinThreads();
}

}  // namespace yy::net
