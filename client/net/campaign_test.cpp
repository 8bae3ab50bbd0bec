// Fault campaign: 1,000 faults injected at random while queries and requests that must not be
// repeated are enqueued. Every message is delivered (acknowledged by the server) at most once
// and in order; a query that is not was lost with its connection twice (sent again once after a
// reconnect, then dropped); a request that must not be repeated reaches the server at most once,
// whatever the faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>

#include "client/net/sim_test_util.h"

namespace yy::net {
namespace {

using namespace std::chrono_literals;
using testing::TestClient;
using testing::WaitFor;

TEST(FaultCampaign, ThousandFaultsEveryMessageOnceInOrder) {
  auto simulator = testing::StartSimulator();
  // The acknowledgement time-out runs on a clock of our own: it falls due only when a
  // withheld acknowledgement is followed by 121 s on this clock, never because a loaded machine
  // was slow.
  ManualClock clock;
  auto options = testing::ChannelTo(*simulator);
  options.clock = &clock;
  SessionOptions session;
  session.reconnectInterval = 2ms;
  TestClient client(options, session, true);
  protocol::LoginSnd login;
  login.userName = "13800138000";
  login.password = "123456";
  client.session.SetSavedLogin(login);
  ASSERT_TRUE(client.channel.Start());

  const char* const kFaults[] = {"drop", "oversize", "withhold", "delay:3",
                                 "split", "garbage", "bigframe", "login"};
  std::mt19937 random(20240618);
  constexpr int kFaultCount = 1000;
  int next = 0;
  std::vector<bool> isOnce;  // by message number: a request that must not be repeated
  std::map<std::string, int> used;
  for (int i = 0; i < kFaultCount; ++i) {
    const std::string fault = kFaults[random() % std::size(kFaults)];
    ++used[fault];
    if (fault == "login") {
      simulator->Command("login 254");  // the next re-login is refused
      simulator->Command("fault drop");
    } else {
      ASSERT_EQ(simulator->Command("fault " + fault).rfind("ok", 0), 0u);
    }
    const int burst = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < burst; ++k) {
      const bool once = random() % 2 == 0;
      isOnce.push_back(once);
      if (once) {
        auto m = std::make_unique<protocol::AddTaskCommentSnd>();  // a remark: said once
        m->taskId = next++;
        client.channel.Enqueue(std::move(m));
      } else {
        auto m = std::make_unique<protocol::QueryChatRcdSnd>();
        m->taskId = next++;
        client.channel.Enqueue(std::move(m));
      }
    }
    // Each fault is used by the next frame the server reads.
    ASSERT_TRUE(WaitFor([&] {
      return simulator->Command("stats").find(" faults=" + std::to_string(i + 1)) !=
             std::string::npos;
    }, 20s)) << "fault " << i << " (" << fault << ") was never reached";
    if (fault == "withhold") clock.Advance(121s);
    if (fault == "login") simulator->Command("login ok");
  }
  ASSERT_TRUE(WaitFor([&] { return client.channel.QueuedCount() == 0; }, 30s));

  std::vector<int> delivered;
  std::map<int, int> unacknowledgedSends, sends;
  for (const auto& r : simulator->ReceivedFrames()) {
    if (r.className != "QueryChatRcdSnd" && r.className != "AddTaskCommentSnd") continue;
    const size_t at = r.fields.find("\"taskId\":");
    const int id = std::stoi(r.fields.substr(at + 9));
    ASSERT_EQ(r.className == "AddTaskCommentSnd", isOnce.at(static_cast<size_t>(id)));
    ++sends[id];
    if (r.acked) delivered.push_back(id);
    else ++unacknowledgedSends[id];
  }
  for (int i = 0; i < next; ++i) {
    if (isOnce[i]) ASSERT_LE(sends[i], 1) << "request " << i << " reached the server twice";
  }
  size_t at = 0;
  int droppedQueries = 0, lostOnce = 0;
  for (int i = 0; i < next; ++i) {
    if (at < delivered.size() && delivered[at] == i) {
      ++at;
      continue;
    }
    if (isOnce[i]) {
      ++lostOnce;
      ASSERT_EQ(unacknowledgedSends[i], 1) << "request " << i << " missing without being sent";
    } else {
      ++droppedQueries;
      ASSERT_EQ(unacknowledgedSends[i], 2) << "message " << i << " missing without two tries";
    }
  }
  ASSERT_EQ(at, delivered.size()) << "delivered twice or out of order near position " << at;
  EXPECT_LT(droppedQueries, next / 20);
  EXPECT_LE(static_cast<size_t>(lostOnce), client.recorder.Count(kNotifyConnectionLost));
  std::printf("  %d messages, %d queries dropped after two lost tries, %d requests lost once\n", next,
              droppedQueries, lostOnce);
  EXPECT_GT(client.recorder.Count(kNotifyConnectionLost), 300u);
  EXPECT_GT(client.recorder.boxes().size(), 50u);  // the undecodable frames were reported
  for (const auto& [fault, count] : used) std::printf("  %-9s %d\n", fault.c_str(), count);
}

}  // namespace
}  // namespace yy::net
