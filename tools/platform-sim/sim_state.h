// What the simulator remembers between requests, so that a user sees a change where a real
// server would show one: the address book, published task sets and their tasks, shipping,
// chat lines, the blacklist and the balances. Filled from the data set's replies at start;
// thread-safe (every connection thread answers through it).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/protocol/net_msg.h"
#include "client/protocol/replies.h"
#include "tools/platform-sim/json.h"
#include "tools/platform-sim/published_sets.h"

namespace yy::sim {

struct StateOptions {
  bool hostile = false;  // add records whose texts try to break the client's markup
  int extraTasks = 0;    // add this many generated tasks (list benchmarks)
};

class SimState {
 public:
  // `data`: the data set (its "replies" seed the state).
  SimState(const Json& data, const StateOptions& options);

  // The reply to `request` when the state answers it (null: the data set answers), and the
  // pushes to send after it. Requests without a reply (chat lines) may still change the state.
  std::unique_ptr<protocol::NetMsgBase> Answer(const protocol::NetMsgBase& request,
                                               std::vector<std::unique_ptr<protocol::NetMsgBase>>* pushes);

  // Finishes a reply the data set or the tester wrote: the request's ids copied into a reply that
  // carries them (taskId, setId, forTaskId), the balances into InitRcv, except the fields that
  // `keep` names (the tester's own values).
  void Complete(const protocol::NetMsgBase& request, protocol::NetMsgBase* reply, const Json* keep = nullptr) const;

  // For tests and the "state" command: counts as "addresses=N sets=N tasks=N shipped=N chat=N
  // blacklist=N balance=X frozen=X".
  std::string Summary() const;

 private:
  void Seed(const Json* replies);
  void AddHostile();
  void AddTasks(int count);
  std::unique_ptr<protocol::NetMsgBase> MoneyPush() const;
  // Urges and blacklist deletions (sim_state_urge_delete.cpp); called with the lock held.
  std::unique_ptr<protocol::NetMsgBase> AnswerUrgeOrDelete(const protocol::NetMsgBase& request);
  int32_t NextTaskId() const;
  // Details built from the records the lists show, on the data set's detail replies; null for
  // an id the lists do not hold (the data set answers). Called with the lock held.
  std::unique_ptr<protocol::NetMsgBase> TaskDetail(int32_t taskId) const;
  std::unique_ptr<protocol::NetMsgBase> TaskSetDetail(int32_t setId) const;

  mutable std::mutex mutex_;
  double balance_ = 0, frozen_ = 0;
  double waybillPrice_ = 3.0;
  std::vector<std::string> addresses_;
  std::vector<protocol::TaskSetRecord> sets_;
  std::vector<protocol::TaskRecord> tasks_;
  std::map<int32_t, int32_t> taskSets_;  // task id -> its set's id
  std::vector<protocol::ShippingRecord> shipping_;
  std::vector<protocol::ChatLine> chat_;
  std::vector<protocol::BlacklistRecord> blacklist_;
  protocol::QueryTaskDetailRcv taskDetail_;       // the data set's: what a record does not say
  protocol::QueryTaskSetDetailRcv setDetail_;
  PublishedSets published_;  // the conditions of the sets published in this run
};

}  // namespace yy::sim
