// The requests a page has sent whose answers it still awaits, and what a lost connection does to
// them.
//
// The server answers one connection's requests in order, one frame in flight at a time. When the
// connection dies, an answer that was on its way is lost, and a request that must not be repeated
// (a publish, a payment, an urge...) is not sent again (client/net/README.md): its answer never
// comes. A query in flight is sent again and answered. So at the loss every awaited entry is
// marked; the new session's login then asks for the session data, which queues behind everything
// sent before, and when those data arrive any marked entry still unanswered will never be
// answered. Entries sent after the loss are not marked and are still awaited.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace yy::client {

template <class T>
class AwaitedAnswers {
 public:
  void Sent(T what) { entries_.push_back({std::move(what), false}); }

  // The next answer arrived: it belongs to the oldest entry, which is taken out (false when
  // nothing was awaited).
  bool Answered(T* what = nullptr) {
    if (entries_.empty()) return false;
    if (what) *what = std::move(entries_.front().what);
    entries_.pop_front();
    return true;
  }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  // The connection died.
  void ConnectionLost() {
    for (Entry& e : entries_) e.beforeLoss = true;
  }

  // The new session's data arrived: the entries whose answers will not come, oldest first. They
  // are forgotten; what was sent since the loss is still awaited.
  std::vector<T> TakeLost() {
    std::vector<T> lost;
    while (!entries_.empty() && entries_.front().beforeLoss) {
      lost.push_back(std::move(entries_.front().what));
      entries_.pop_front();
    }
    return lost;
  }

 private:
  struct Entry {
    T what;
    bool beforeLoss;
  };
  std::deque<Entry> entries_;
};

}  // namespace yy::client
