// The conditions of the task sets published while the simulator runs, so that a set's detail,
// its picture-review settings and its follow-up text come back as the client sent them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "client/protocol/replies.h"
#include "client/protocol/requests.h"

namespace yy::sim {

class PublishedSets {
 public:
  // A set was published (PublishTaskSnd or PublishTaskShaituSnd) and got `setId`.
  void Remember(int32_t setId, const protocol::NetMsgBase& publish, const std::string& createdAt);
  // Records a follow-up text (ZhuipingCSnd) of a remembered set.
  void RememberFollowUp(const protocol::ZhuipingCSnd& text);
  // A set's status changed (1 publishing, 2 ended).
  void SetStatus(int32_t setId, int32_t status);
  // The answer to QueryTaskSetDetailSnd, QueryShaituInfoSnd (for the whole set) or
  // QueryZhuiPingCSnd about a remembered set; null for anything else.
  std::unique_ptr<protocol::NetMsgBase> Answer(const protocol::NetMsgBase& request) const;

 private:
  struct Set {
    protocol::PublishTaskShaituSnd conditions;  // review fields stay false/empty for PublishTaskSnd
    std::string createdAt;
    int32_t status = 1;
    std::string followUpText;
  };
  std::map<int32_t, Set> sets_;
};

}  // namespace yy::sim
