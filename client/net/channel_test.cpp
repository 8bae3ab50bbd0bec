// MainChannel and the session threads against the simulator on 127.x loopback addresses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/app/init_config.h"
#include "client/net/sim_test_util.h"
#include "client/protocol/catalogue.h"

namespace yy::net {
namespace {

using namespace std::chrono_literals;
using testing::FramesOf;
using testing::TestClient;
using testing::WaitFor;

// Shortens heartbeat and reconnect timings to milliseconds, so that several beats and reconnect
// attempts fit within a test's short waits.
SessionOptions Quick() {
  SessionOptions s;
  s.heartbeatFirstWait = 20ms;
  s.heartbeatInterval = 20ms;
  s.reconnectInterval = 5ms;
  return s;
}

// Each query carries its own number, so TaskIdOf can read back the order in which the simulator
// received the queries.
std::unique_ptr<protocol::QueryChatRcdSnd> Numbered(int n) {
  auto m = std::make_unique<protocol::QueryChatRcdSnd>();
  m->taskId = n;
  return m;
}

// The offset 9 is the length of "taskId": with its quotes and colon. For fields {"taskId":12,...},
// stoi reads "12,..." and stops at the comma, giving 12; without the key the result is -1.
int TaskIdOf(const sim::Simulator::Received& r) {
  const size_t at = r.fields.find("\"taskId\":");
  return at == std::string::npos ? -1 : std::stoi(r.fields.substr(at + 9));
}

// The tests expect the simulator to answer these demo credentials with user id 10001.
protocol::LoginSnd DemoLogin() {
  protocol::LoginSnd login;
  login.userName = "13800138000";
  login.password = "123456";
  login.clientKind = protocol::LoginSnd::kClientKind;
  login.clientVersion = protocol::LoginSnd::kClientVersion;
  return login;
}

// Four connections in a row: each Start goes to the next address in the list and wraps after the
// third, so the simulator records .1, .2, .3 and then .1 again.
TEST(MainChannelTest, AddressesRotateInOrderAndBackToTheFirst) {
  auto simulator = testing::StartSimulator({"127.0.0.1", "127.0.0.2", "127.0.0.3"});
  TestClient client(testing::ChannelTo(*simulator, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}),
                    Quick(), false);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(client.channel.Start());
    // While connected, a second Start returns true without a new connection, shown by the accepted
    // count reaching only i + 1.
    EXPECT_TRUE(client.channel.Start());  // already connected: no new attempt
    ASSERT_TRUE(WaitFor([&] { return simulator->AcceptedAddresses().size() == size_t(i + 1); }));
    // The server closes the connection. Waiting until running() is false makes the next Start a
    // new attempt rather than a call on the old connection.
    simulator->Command("drop");
    ASSERT_TRUE(WaitFor([&] { return !client.channel.running(); }));
  }
  EXPECT_EQ(simulator->AcceptedAddresses(),
            (std::vector<std::string>{"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.1"}));
}

// Only .3 listens. The failed attempts on .1 and .2 still move to the next address, so the third
// Start reaches .3 and it is the only address accepted.
TEST(MainChannelTest, FailedAttemptsAdvanceTheAddressToo) {
  auto simulator = testing::StartSimulator({"127.0.0.3"});
  TestClient client(testing::ChannelTo(*simulator, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}),
                    Quick(), false);
  EXPECT_FALSE(client.channel.Start());
  EXPECT_FALSE(client.channel.Start());
  EXPECT_TRUE(client.channel.Start());
  ASSERT_TRUE(WaitFor([&] { return !simulator->AcceptedAddresses().empty(); }));
  EXPECT_EQ(simulator->AcceptedAddresses(), (std::vector<std::string>{"127.0.0.3"}));
}

// The port callback reads the file each time Start runs, so rewriting init.ini between attempts
// changes the next connection's port without rebuilding the channel.
TEST(MainChannelTest, PortComesFromInitIniAtEveryAttempt) {
  auto simulator = testing::StartSimulator();
  const auto ini = std::filesystem::temp_directory_path() / "yy_net_port_init.ini";
  // Removing any leftover file makes the config start from its default of 27110.
  std::filesystem::remove(ini);
  app::InitConfig config(ini.u8string());
  auto options = testing::ChannelTo(*simulator);
  options.port = [&config] { return config.Port(); };
  TestClient client(options, Quick(), false);
  EXPECT_EQ(config.Port(), 27110);  // no file: the default
  // Nothing is expected to listen on port 1, so this Start must fail.
  std::ofstream(ini) << "[MAIN]\r\nPORT=1\r\n";  // nothing listens there
  EXPECT_FALSE(client.channel.Start());
  std::ofstream(ini) << "[MAIN]\r\nPORT=" << simulator->mainPort() << "\r\n";
  EXPECT_TRUE(client.channel.Start());
  std::filesystem::remove(ini);
}

// Messages queued before any connection wait for it. The reconnect sends the saved login ahead of
// them, giving login, three queries and the heartbeat in that order.
TEST(MainChannelTest, TheReLoginGoesFirstThenWhatWasQueuedWhileDownInOrder) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), true);
  client.session.SetSavedLogin(DemoLogin());
  for (int i = 1; i <= 3; ++i) client.channel.Enqueue(Numbered(i));
  auto beat = std::make_unique<protocol::HeartbeatSnd>();
  client.channel.Enqueue(std::move(beat));
  ASSERT_TRUE(client.session.StartReconnect());
  // Count(1) counts posts of message number 1, the login answer, so this waits until the re-login
  // has been answered.
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(1) == 1; }));  // LoginRcv posted
  std::vector<std::string> order;
  ASSERT_TRUE(WaitFor([&] { return simulator->ReceivedFrames().size() == 5; }));
  for (const auto& r : simulator->ReceivedFrames()) order.push_back(r.className);
  EXPECT_EQ(order, (std::vector<std::string>{"LoginSnd", "QueryChatRcdSnd", "QueryChatRcdSnd",
                                             "QueryChatRcdSnd", "HeartbeatSnd"}));
  // The channel takes the user id from the login answer; the simulator gives the demo merchant
  // 10001.
  EXPECT_EQ(client.channel.userId(), 10001);
  // The reconnect thread has ended once the session was restored.
  EXPECT_FALSE(client.session.reconnectRunning);
}

// A server that closes the connection on one request type: that request is sent again once
// after the reconnect and then dropped; each reconnect's login replaces older queued ones and
// goes first, and the session works afterwards.
TEST(MainChannelTest, AFrameTheServerClosesOnIsSentAtMostTwice) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), true);
  client.session.SetSavedLogin(DemoLogin());
  ASSERT_TRUE(client.channel.Start());
  client.channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(1) == 1; }));
  // The simulator now closes the connection whenever it reads a request of this type.
  simulator->Command("drop-on " + std::to_string(protocol::QueryTaskSetSnd::kType));
  // The query is sent and the connection closes; after the reconnect it is sent again, closed on
  // again, and then dropped, so the numbered query behind it gets through.
  client.channel.Enqueue(std::make_unique<protocol::QueryTaskSetSnd>());
  client.channel.Enqueue(Numbered(1));
  ASSERT_TRUE(WaitFor([&] {
    const auto frames = FramesOf(*simulator, "QueryChatRcdSnd");
    return !frames.empty() && frames.back().acked;
  }, 10s)) << "the session never got past the refused request";
  std::this_thread::sleep_for(100ms);  // time for any further (wrong) attempt
  // Two sends and two losses: one try and one repeat. Three logins means the explicit one plus one
  // per reconnect, each acknowledged.
  EXPECT_EQ(FramesOf(*simulator, "QueryTaskSetSnd").size(), 2u);
  EXPECT_EQ(client.recorder.Count(kNotifyConnectionLost), 2u);
  const auto logins = FramesOf(*simulator, "LoginSnd");
  EXPECT_EQ(logins.size(), 3u);  // the first and one per reconnect
  for (const auto& login : logins) EXPECT_TRUE(login.acked);
  EXPECT_EQ(client.recorder.Count(1), 3u);
  EXPECT_EQ(client.channel.userId(), 10001);
  EXPECT_EQ(client.channel.QueuedCount(), 0u);

  // Type 0 lifts the closing rule, after which the same request is answered, shown by post 7
  // arriving.
  simulator->Command("drop-on 0");
  client.channel.Enqueue(std::make_unique<protocol::QueryTaskSetSnd>());
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(7) == 1; }));  // QueryTaskSetRcv
}

// A request that pays, creates or says something and whose connection died before it was
// acknowledged is never sent again, whether the server acted on it (its acknowledgement was
// slow and the connection dropped meanwhile) or never saw it; a query is (see above). The
// session goes on: what was queued behind it is delivered.
TEST(MainChannelTest, ARequestThatMustNotRepeatIsNeverSentTwice) {
  // Two ways the recharge can die unacknowledged: the server has it and is slow to acknowledge
  // when the connection drops, or the server closes the connection on reading it.
  const struct {
    const char* name;
    std::vector<std::string> before;  // simulator commands before the request goes out
    bool dropWhileAwaited;            // drop the connection once the server has the frame
  } cases[] = {
      {"slow acknowledgement, then the connection drops", {"ack delay 1500"}, true},
      {"lost before the server saw it", {"drop-on " + std::to_string(protocol::ChongzhiWithMoneySnd::kType)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto simulator = testing::StartSimulator();
    TestClient client(testing::ChannelTo(*simulator), Quick(), true);
    client.session.SetSavedLogin(DemoLogin());
    ASSERT_TRUE(client.channel.Start());
    client.channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
    ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(1) == 1; }));
    for (const std::string& command : c.before) simulator->Command(command);
    auto recharge = std::make_unique<protocol::ChongzhiWithMoneySnd>();
    recharge->amount = 50;
    client.channel.Enqueue(std::move(recharge));
    client.channel.Enqueue(Numbered(1));
    // In both cases the simulator has recorded the recharge frame once before the connection ends.
    ASSERT_TRUE(WaitFor([&] { return FramesOf(*simulator, "ChongzhiWithMoneySnd").size() == 1; }));
    if (c.dropWhileAwaited) simulator->Command("drop");
    // Exactly one loss is reported before the rules are reset.
    ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(kNotifyConnectionLost) == 1; }));
    // Both rules are reset so the reconnected session runs normally and the numbered query behind
    // the recharge can be delivered.
    simulator->Command("ack normal");
    simulator->Command("drop-on 0");
    ASSERT_TRUE(WaitFor([&] {
      const auto frames = FramesOf(*simulator, "QueryChatRcdSnd");
      return !frames.empty() && frames.back().acked;
    }, 10s)) << "the session never went on";
    std::this_thread::sleep_for(100ms);  // time for any further (wrong) attempt
    // The recharge was never repeated, the query went out once, and nothing is left queued.
    EXPECT_EQ(FramesOf(*simulator, "ChongzhiWithMoneySnd").size(), 1u);
    EXPECT_EQ(FramesOf(*simulator, "QueryChatRcdSnd").size(), 1u);
    EXPECT_EQ(client.channel.QueuedCount(), 0u);
  }
}

// A query in flight when the connection dies is answered after the reconnect.
TEST(MainChannelTest, AQueryLostInFlightIsSentAgainAndAnswered) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), true);
  client.session.SetSavedLogin(DemoLogin());
  ASSERT_TRUE(client.channel.Start());
  client.channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(1) == 1; }));
  // Acknowledgements are held back, so the query stays in flight while its answer still comes.
  simulator->Command("ack withhold");
  client.channel.Enqueue(std::make_unique<protocol::QueryTaskSetSnd>());
  ASSERT_TRUE(WaitFor([&] { return FramesOf(*simulator, "QueryTaskSetSnd").size() == 1; }));
  // The acknowledgement is withheld but the answer comes: wait for it, so that the drop cannot
  // overtake it and the count below is the repeat's answer, whatever the machine's load.
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(7) == 1; }, 10s));  // QueryTaskSetRcv
  simulator->Command("ack normal");
  // The connection drops with the query still unacknowledged, so the channel sends it again after
  // reconnecting and a second answer raises Count(7) to 2.
  simulator->Command("drop");
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(7) == 2; }, 10s));  // the repeat's answer
  const auto frames = FramesOf(*simulator, "QueryTaskSetSnd");
  ASSERT_EQ(frames.size(), 2u);
  // With acknowledgements normal again, the repeat is acknowledged.
  EXPECT_TRUE(frames.back().acked);
}

// Losses in a row while the re-login is still queued leave one login, not one per loss.
TEST(MainChannelTest, ReLoginsReplaceEachOther) {
  // The channel is never connected while the re-logins are queued. Five EnqueueRelogin calls leave
  // one login, so the queue holds two messages, and that login is sent before the query queued
  // earlier.
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), false);
  client.channel.Enqueue(Numbered(1));
  for (int i = 0; i < 5; ++i)
    client.channel.EnqueueRelogin(std::make_unique<protocol::LoginSnd>(DemoLogin()));
  EXPECT_EQ(client.channel.QueuedCount(), 2u);
  ASSERT_TRUE(client.channel.Start());
  ASSERT_TRUE(WaitFor([&] { return simulator->ReceivedFrames().size() == 2; }));
  EXPECT_EQ(simulator->ReceivedFrames()[0].className, "LoginSnd");
  EXPECT_EQ(simulator->ReceivedFrames()[1].className, "QueryChatRcdSnd");
}

// On the manual clock, 119 s stays within the 120 s limit, so nothing more is sent and the channel
// keeps running; 2 s more passes the limit.
TEST(MainChannelTest, OneFrameInFlightUntilTheAcknowledgementOrTheTimeOut) {
  auto simulator = testing::StartSimulator();
  ManualClock clock;
  auto options = testing::ChannelTo(*simulator);
  options.clock = &clock;
  TestClient client(options, Quick(), false);
  simulator->Command("ack withhold");
  ASSERT_TRUE(client.channel.Start());
  client.channel.Enqueue(Numbered(1));
  client.channel.Enqueue(Numbered(2));
  ASSERT_TRUE(WaitFor([&] { return simulator->ReceivedFrames().size() == 1; }));
  EXPECT_EQ(client.channel.awaitedType(), protocol::QueryChatRcdSnd::kType);
  clock.Advance(119s);
  // Gives the channel's threads time to act, in case they would wrongly time out or send the next
  // frame.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(simulator->ReceivedFrames().size(), 1u);
  EXPECT_TRUE(client.channel.running());
  clock.Advance(2s);  // past 120 s: the connection is closed and the loss reported
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(kNotifyConnectionLost) == 1; }));
  EXPECT_FALSE(client.channel.running());
  EXPECT_EQ(simulator->ReceivedFrames().size(), 1u);

  // Acknowledged frames flow one after another; the unacknowledged one goes first.
  simulator->Command("ack normal");
  // After the restart the unacknowledged frame 1 goes out again before frame 2, so the received
  // queries are 1, 1, 2.
  ASSERT_TRUE(client.channel.Start());
  ASSERT_TRUE(WaitFor([&] { return simulator->ReceivedFrames().size() == 3; }));
  const auto frames = FramesOf(*simulator, "QueryChatRcdSnd");
  EXPECT_EQ(TaskIdOf(frames[1]), 1);
  EXPECT_EQ(TaskIdOf(frames[2]), 2);
  // awaitedType 0 means no frame is in flight any more.
  ASSERT_TRUE(WaitFor([&] { return client.channel.awaitedType() == 0; }));
}

// With split on, the simulator sends frames in pieces. The notice and the query answer must both
// be reassembled and posted, and no error box may appear.
TEST(MainChannelTest, FramesArrivingInPiecesAreAssembled) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), false);
  ASSERT_TRUE(client.channel.Start());
  ASSERT_TRUE(WaitFor([&] { return simulator->AcceptedAddresses().size() == 1; }));
  simulator->Command("split on");
  simulator->Command(R"(push NoticeSnd {"text":"系统维护通知：今晚十点"})");
  client.channel.Enqueue(Numbered(5));
  ASSERT_TRUE(WaitFor([&] { return client.recorder.posts().size() == 2; }));
  const auto posts = client.recorder.posts();
  // The notice is posted under number 27, the same number LengthLimitIsInclusive waits for.
  EXPECT_EQ(posts[0].n, 27u);
  EXPECT_NE(posts[0].fields.find("系统维护通知"), std::string::npos);
  EXPECT_EQ(posts[1].className, "QueryChatRcdRcv");
  EXPECT_TRUE(client.recorder.boxes().empty());
}

// A frame of 4096000 bytes is accepted: the channel stays up and the notice behind it is posted.
// The oversize command then makes the client close the connection and report the loss.
TEST(MainChannelTest, LengthLimitIsInclusive) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), false);
  ASSERT_TRUE(client.channel.Start());
  ASSERT_TRUE(WaitFor([&] { return simulator->AcceptedAddresses().size() == 1; }));
  simulator->Command("bigframe 4096000");
  simulator->Command(R"(push NoticeSnd {"text":"after"})");
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(27) == 1; }));
  EXPECT_TRUE(client.channel.running());
  simulator->Command("oversize");
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(kNotifyConnectionLost) == 1; }));
  EXPECT_FALSE(client.channel.running());
  // The user id is still 0, since this test never logs in.
  EXPECT_EQ(client.channel.userId(), 0);
}

// After a real login, an undecodable frame of type 2001 raises one message box, while the user id
// and the single login post stay as they were.
TEST(MainChannelTest, UndecodableLoginRcvFromTheServer) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), false);
  ASSERT_TRUE(client.channel.Start());
  client.channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
  ASSERT_TRUE(WaitFor([&] { return client.channel.userId() == 10001; }));
  simulator->Command("garbage 2001");
  ASSERT_TRUE(WaitFor([&] { return client.recorder.boxes().size() == 1; }));
  EXPECT_EQ(client.recorder.boxes()[0], "解析登陆应答消息失败");
  EXPECT_EQ(client.channel.userId(), 10001);
  EXPECT_EQ(client.recorder.Count(1), 1u);
}

// Each refusal code is passed through in the login post's fields. The order of the codes is kept,
// so post n belongs to the n-th code.
TEST(MainChannelTest, RefusedLoginsCarryTheirResult) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), false);
  ASSERT_TRUE(client.channel.Start());
  size_t n = 0;
  for (const char* result : {"254", "253", "255", "2"}) {
    simulator->Command(std::string("login ") + result);
    client.channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
    ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(1) == n + 1; }));
    // The trailing comma makes the match exact: "result":2, does not match a post carrying 254.
    EXPECT_NE(client.recorder.posts()[n++].fields.find(std::string("\"result\":") + result + ","),
              std::string::npos)
        << result;
  }
}

// A picture of kMaxFrameLength bytes makes the message too long, so Enqueue refuses it and nothing
// is queued.
TEST(MainChannelTest, OversizeMessagesAreRefusedAtTheSender) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), false);
  auto chat = std::make_unique<protocol::ChatMsgSnd>();
  chat->picture.resize(protocol::kMaxFrameLength);
  EXPECT_FALSE(client.channel.Enqueue(std::move(chat)));
  EXPECT_EQ(client.channel.QueuedCount(), 0u);
}

TEST(SessionTest, TwoLossesStartOneReconnectThread) {
  auto simulator = testing::StartSimulator({"127.0.0.1"});
  // The server address refuses for now (nothing listens on 127.0.0.4).
  TestClient client(testing::ChannelTo(*simulator, {"127.0.0.4"}), Quick(), false);
  EXPECT_TRUE(client.session.StartReconnect());
  EXPECT_FALSE(client.session.StartReconnect());
  EXPECT_TRUE(client.session.reconnectRunning);
  client.session.SetAppStopping();
  ASSERT_TRUE(WaitFor([&] { return !client.session.reconnectRunning; }));
  EXPECT_FALSE(client.session.StartReconnect());
}

// A server-side drop plus an extra loss report must give one reconnect: one login frame and
// exactly two accepted connections in total.
TEST(SessionTest, LossesInQuickSuccessionReconnectOnce) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), true);
  client.session.SetSavedLogin(DemoLogin());
  ASSERT_TRUE(client.channel.Start());
  ASSERT_TRUE(WaitFor([&] { return simulator->AcceptedAddresses().size() == 1; }));
  simulator->Command("drop");
  // This call arrives while the reconnect for the drop may already be under way.
  client.session.StartReconnect();  // a second loss report while the first is handled
  ASSERT_TRUE(WaitFor([&] { return client.recorder.Count(1) >= 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(FramesOf(*simulator, "LoginSnd").size(), 1u);
  EXPECT_EQ(simulator->AcceptedAddresses().size(), 2u);
}

// The heartbeat starts only once, and its frames carry the user id taken from the login answer.
TEST(SessionTest, HeartbeatCarriesTheUserIdAndStartsOnce) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), false);
  ASSERT_TRUE(client.channel.Start());
  client.channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
  ASSERT_TRUE(WaitFor([&] { return client.channel.userId() == 10001; }));
  EXPECT_TRUE(client.session.StartHeartbeat());
  EXPECT_FALSE(client.session.StartHeartbeat());
  ASSERT_TRUE(WaitFor([&] { return FramesOf(*simulator, "HeartbeatSnd").size() >= 3; }));
  EXPECT_NE(FramesOf(*simulator, "HeartbeatSnd")[0].fields.find("\"userId\":10001"),
            std::string::npos);
}

// Post 2 is the forced-logout message. Its handler sets the stopping flag, after which a drop must
// bring no new connection and no further beats.
TEST(SessionTest, ForcedLogoutStopsHeartbeatAndReconnect) {
  auto simulator = testing::StartSimulator();
  TestClient client(testing::ChannelTo(*simulator), Quick(), true);
  client.recorder.OnPost([&](unsigned n, protocol::NetMsgBase*) {
    if (n == 2) client.session.SetAppStopping();  // the forced-logout handler
  });
  ASSERT_TRUE(client.channel.Start());
  client.session.StartHeartbeat();
  ASSERT_TRUE(WaitFor([&] { return FramesOf(*simulator, "HeartbeatSnd").size() >= 1; }));
  simulator->Command("push LogoutByOther");
  ASSERT_TRUE(WaitFor([&] { return client.session.appStopping.load(); }));
  std::this_thread::sleep_for(40ms);  // a beat in progress may still land
  const size_t beats = FramesOf(*simulator, "HeartbeatSnd").size();
  simulator->Command("drop");
  std::this_thread::sleep_for(100ms);
  // No beat was sent after the drop, because the heartbeat stopped with the flag.
  EXPECT_EQ(FramesOf(*simulator, "HeartbeatSnd").size(), beats);
  EXPECT_EQ(simulator->AcceptedAddresses().size(), 1u);  // no reconnection
  EXPECT_FALSE(client.session.reconnectRunning);
}

// A 5 ms acknowledgement delay and 100 queued queries keep the sender busy with the heartbeat
// running. Destroying the client must still join every thread within 2 s.
TEST(SessionTest, StopJoinsEverythingWhileBusy) {
  auto simulator = testing::StartSimulator();
  simulator->Command("ack delay 5");
  auto client = std::make_unique<TestClient>(testing::ChannelTo(*simulator), Quick(), true);
  client->session.SetSavedLogin(DemoLogin());
  ASSERT_TRUE(client->channel.Start());
  client->session.StartHeartbeat();
  for (int i = 0; i < 100; ++i) client->channel.Enqueue(Numbered(i));
  std::this_thread::sleep_for(30ms);
  const auto started = std::chrono::steady_clock::now();
  client.reset();  // stops and joins every thread before the objects go
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

}  // namespace
}  // namespace yy::net
