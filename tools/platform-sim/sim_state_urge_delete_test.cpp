/*
 * Checks through SimState::Answer that an urge gets no reply of its own yet marks the urged task's
 * shipping record, and that a blacklist deletion removes exactly the matching entry while an
 * unknown card number leaves the list unchanged.
 */
#include <gtest/gtest.h>

#include "client/protocol/replies.h"
#include "client/protocol/requests.h"
#include "tools/platform-sim/demo_data.h"
#include "tools/platform-sim/sim_state.h"

namespace yy::sim {
namespace {

using namespace protocol;

// Sends one request and returns its reply cast to Reply, or null when there is no reply or its
// type differs; any pushes are discarded.
template <class Reply>
std::unique_ptr<Reply> Query(SimState& state, const NetMsgBase& request) {
  std::vector<std::unique_ptr<NetMsgBase>> pushes;
  auto reply = state.Answer(request, &pushes);
  if (!reply || reply->msgType != Reply::kType) return nullptr;
  return std::unique_ptr<Reply>(static_cast<Reply*>(reply.release()));
}

TEST(SimStateUrgeDelete, UrgeMarksTasksAndDeleteRemovesTheEntry) {
  SimState state(*ParseJson(kDemoData), {true, 0});
  std::vector<std::unique_ptr<NetMsgBase>> pushes;
  AskShouhuoSnd urge;
  urge.taskIds = {100001};
  EXPECT_EQ(state.Answer(urge, &pushes), nullptr);  // the data set answers
  const auto shipping = Query<QueryTaskExpressRcv>(state, QueryTaskExpressSnd());
  ASSERT_NE(shipping, nullptr);
  int urged = 0;
  // Counts records that are both for task 100001 and urged; the demo data has to hold exactly one
  // such record for the expectation to pass.
  for (const ShippingRecord& r : shipping->records) urged += r.taskId == 100001 && r.urged == 1;
  EXPECT_EQ(urged, 1);

  const auto before = Query<QueryBadListRcv>(state, QueryBadListSnd())->records;
  ASSERT_GE(before.size(), 2u);
  DelBadUserSnd remove;
  remove.workerIdCard = before[0].workerIdCard;
  EXPECT_EQ(state.Answer(remove, &pushes), nullptr);
  const auto after = Query<QueryBadListRcv>(state, QueryBadListSnd())->records;
  ASSERT_EQ(after.size(), before.size() - 1);
  // Removing the first entry moves the second one into first place, so the remaining entries keep
  // their order.
  EXPECT_EQ(after[0].workerIdCard, before[1].workerIdCard);
  remove.workerIdCard = "no such card";
  state.Answer(remove, &pushes);
  EXPECT_EQ(Query<QueryBadListRcv>(state, QueryBadListSnd())->records.size(), after.size());
}

}  // namespace
}  // namespace yy::sim
