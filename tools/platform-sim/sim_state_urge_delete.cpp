// An urge marks the shipping records of its tasks as urged (the data set's AskShouhuoRcv answers);
// a blacklist deletion removes the entries with that ID-card number (no answer, as on the real
// server).
#include <algorithm>

#include "client/protocol/requests.h"

#include "tools/platform-sim/sim_state.h"

namespace yy::sim {

using namespace protocol;

std::unique_ptr<NetMsgBase> SimState::AnswerUrgeOrDelete(const NetMsgBase& request) {
  if (request.msgType == AskShouhuoSnd::kType) {
    const auto& ask = static_cast<const AskShouhuoSnd&>(request);
    for (ShippingRecord& r : shipping_) {
      if (std::find(ask.taskIds.begin(), ask.taskIds.end(), r.taskId) != ask.taskIds.end()) r.urged = 1;
    }
  } else if (request.msgType == DelBadUserSnd::kType) {
    const auto& ask = static_cast<const DelBadUserSnd&>(request);
    blacklist_.erase(std::remove_if(blacklist_.begin(), blacklist_.end(),
                                    [&](const BlacklistRecord& b) { return b.workerIdCard == ask.workerIdCard; }),
                     blacklist_.end());
  }
  return nullptr;
}

}  // namespace yy::sim
