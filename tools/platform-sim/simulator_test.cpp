// The simulator on its own: data files, accounts, control commands, loopback only.
#include "tools/platform-sim/simulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/protocol/catalogue.h"
#include "client/protocol/frame.h"
#include "tools/platform-sim/sim_test_client.h"

namespace yy::sim {
namespace {

using namespace std::chrono_literals;
using testing::BareClient;

// Writes the text as bytes to a file of that name in the system temporary folder, replacing any
// earlier file, and returns its path; the unnamed stream closes at the end of the statement, so
// the file is complete before the simulator reads it.
std::string TempFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(SimulatorTest, DataFileAndAccountCanBeReplaced) {
  SimulatorOptions options;
  // Port 0 lets the simulator pick any free port, read back with mainPort(); picture port -1
  // starts no picture listener.
  options.mainPort = 0;
  options.picturePort = -1;
  options.dataFile = TempFile("yy_sim_data.json", R"({
      "account": {"user": "demo", "password": "x", "userId": 7},
      "replies": {"QueryTaskSetRcv": {"result": 0, "sets": [{"setId": 9, "sellerName": "店"}]}}})");
  // This account replaces the data file's user and password but not its userId, as the second
  // login below shows.
  options.account = "13900139000:secret";
  Simulator simulator(options);
  std::string error;
  ASSERT_TRUE(simulator.Start(&error)) << error;
  BareClient client(simulator.mainPort());
  ASSERT_TRUE(client.ok());

  protocol::LoginSnd login;
  login.userName = "demo";
  login.password = "x";
  // Exchange waits for two frames: the type-100 acknowledgement, which decodes to null, then the
  // LoginRcv.
  auto replies = client.Exchange(login, 2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0], nullptr);  // the acknowledgement
  // The data file's own credentials now get 254 because options.account took over the merchant
  // login.
  EXPECT_EQ(static_cast<protocol::LoginRcv&>(*replies[1]).result, 254);  // --account wins

  login.userName = "13900139000";
  login.password = "secret";
  replies = client.Exchange(login, 2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(static_cast<protocol::LoginRcv&>(*replies[1]).result, 0);
  // The userId 7 still comes from the data file although the name and password came from the
  // account option.
  EXPECT_EQ(static_cast<protocol::LoginRcv&>(*replies[1]).userId, 7);

  // The data file's "replies" entry replaces the built-in answer, so exactly one set with id 9
  // comes back.
  replies = client.Exchange(protocol::QueryTaskSetSnd(), 2);
  ASSERT_EQ(replies.size(), 2u);
  const auto& sets = static_cast<protocol::QueryTaskSetRcv&>(*replies[1]).sets;
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].setId, 9);
  EXPECT_EQ(sets[0].sellerName, "\xB5\xEA");  // GBK on the wire

  // Passwords never appear in the record.
  const std::string dump = simulator.Command("dump");
  EXPECT_EQ(dump.find("secret"), std::string::npos);
  // The masked form must be present, so the password field is recorded, not dropped.
  EXPECT_NE(dump.find("\"password\":\"***\""), std::string::npos);
  ASSERT_TRUE(ParseJson(dump).has_value());
}

// The answers of one class dropped, sent twice, held back and released the last first.
TEST(SimulatorTest, AnswersOfAClassCanBeDroppedDuplicatedAndReordered) {
  SimulatorOptions options;
  options.mainPort = 0;
  options.picturePort = -1;
  Simulator simulator(options);
  std::string error;
  ASSERT_TRUE(simulator.Start(&error)) << error;
  BareClient client(simulator.mainPort());
  ASSERT_TRUE(client.ok());
  // rfind(prefix, 0) == 0 is a starts-with check; an unknown reply class and an unknown policy are
  // both refused.
  EXPECT_EQ(simulator.Command("answers NoSuchRcv drop").rfind("error", 0), 0u);
  EXPECT_EQ(simulator.Command("answers QueryTaskSetRcv sideways").rfind("error", 0), 0u);

  ASSERT_EQ(simulator.Command("answers QueryTaskSetRcv twice"), "ok");
  // Three frames are expected: the acknowledgement and the same answer sent twice.
  auto replies = client.Exchange(protocol::QueryTaskSetSnd(), 3);
  ASSERT_EQ(replies.size(), 3u);
  ASSERT_NE(replies[1], nullptr);
  ASSERT_NE(replies[2], nullptr);
  EXPECT_EQ(replies[1]->msgType, protocol::QueryTaskSetRcv::kType);
  EXPECT_EQ(replies[2]->msgType, protocol::QueryTaskSetRcv::kType);

  // Dropped: the next frame to come is the answer of another class.
  ASSERT_EQ(simulator.Command("answers QueryTaskSetRcv drop"), "ok");
  // Only the acknowledgement is read; if a dropped answer had been sent, it would show up as
  // replies[1] of the next exchange.
  client.Exchange(protocol::QueryTaskSetSnd(), 1);  // the acknowledgement only
  replies = client.Exchange(protocol::QueryBadListSnd(), 2);
  ASSERT_EQ(replies.size(), 2u);
  ASSERT_NE(replies[1], nullptr);
  EXPECT_EQ(replies[1]->msgType, protocol::QueryBadListRcv::kType);

  // Held, then released the last first: two detail answers arrive in the opposite order.
  ASSERT_EQ(simulator.Command("answers QueryTaskSetDetailRcv hold"), "ok");
  protocol::QueryTaskSetDetailSnd a, b;
  a.setId = 11;
  b.setId = 22;
  // Each detail request is read up to its acknowledgement only; its answer stays held on the
  // simulator side.
  client.Exchange(a, 1);
  client.Exchange(b, 1);
  // One connection is served in order: once this is answered, both answers are held.
  ASSERT_EQ(client.Exchange(protocol::QueryBadListSnd(), 2).size(), 2u);
  // The reply counts the held answers it sent, here 2.
  EXPECT_EQ(simulator.Command("answers QueryTaskSetDetailRcv release-reversed"), "ok released=2");
  // The two released detail answers arrive before this request's acknowledgement and answer, hence
  // four frames with details first.
  replies = client.Exchange(protocol::QueryBadListSnd(), 4);
  ASSERT_EQ(replies.size(), 4u);
  ASSERT_NE(replies[0], nullptr);
  ASSERT_NE(replies[1], nullptr);
  EXPECT_EQ(static_cast<protocol::QueryTaskSetDetailRcv&>(*replies[0]).setId, 22);
  EXPECT_EQ(static_cast<protocol::QueryTaskSetDetailRcv&>(*replies[1]).setId, 11);

  // Released classes answer normally again; "answers clear" ends every policy.
  ASSERT_EQ(simulator.Command("answers clear"), "ok");
  // After clear, a class that was dropped earlier answers once again with its acknowledgement and
  // one answer.
  replies = client.Exchange(protocol::QueryTaskSetSnd(), 2);
  ASSERT_EQ(replies.size(), 2u);
  ASSERT_NE(replies[1], nullptr);
  EXPECT_EQ(replies[1]->msgType, protocol::QueryTaskSetRcv::kType);
}

TEST(SimulatorTest, RefusesBadDataAndNonLoopbackAddresses) {
  SimulatorOptions options;
  options.mainPort = 0;
  options.picturePort = -1;
  // The file holds truncated JSON, so loading the data must fail before any listener starts.
  options.dataFile = TempFile("yy_sim_bad.json", "{\"account\": ");
  std::string error;
  // A temporary Simulator is started and destroyed within the statement; only the error text is
  // kept.
  EXPECT_FALSE(Simulator(options).Start(&error));
  EXPECT_NE(error.find("data"), std::string::npos);

  options.dataFile.clear();
  options.mainAddresses = {"0.0.0.0"};
  EXPECT_FALSE(Simulator(options).Start(&error));
  EXPECT_NE(error.find("loopback"), std::string::npos);
}

TEST(SimulatorTest, CommandsAnswerOneLine) {
  SimulatorOptions options;
  options.mainPort = 0;
  options.picturePort = -1;
  Simulator simulator(options);
  // Start accepts a null error pointer.
  ASSERT_TRUE(simulator.Start(nullptr));
  EXPECT_EQ(simulator.Command("ping"), "ok");
  EXPECT_EQ(simulator.Command("push NoSuchClass").rfind("error", 0), 0u);
  EXPECT_EQ(simulator.Command("push NoticeSnd {bad json").rfind("error", 0), 0u);
  EXPECT_EQ(simulator.Command("fault explode").rfind("error", 0), 0u);
  EXPECT_EQ(simulator.Command("login 7").rfind("error", 0), 0u);
  EXPECT_EQ(simulator.Command("ack sometimes").rfind("error", 0), 0u);
  EXPECT_EQ(simulator.Command("frobnicate").rfind("error", 0), 0u);
  // No client is connected, so the push reaches zero connections yet still succeeds.
  EXPECT_EQ(simulator.Command("push NoticeSnd {\"text\":\"hi\"}"), "ok sent=0");
  // Commands alone record no frames, so the count and the dump stay empty.
  EXPECT_EQ(simulator.Command("stats").rfind("ok frames=0", 0), 0u);
  EXPECT_EQ(simulator.Command("dump"), "[]");
}

}  // namespace
}  // namespace yy::sim
