/*
 * Checks the dispatch table against the protocol catalogue, then drives MainDispatcher with
 * hand-built bodies. A Recorder captures every post, message box and caption. Body builds a real
 * frame and strips the four bytes before the body. RawBody scrambles hand-written plain bytes, so
 * DispatchMain's unscrambling restores exactly what the test wrote. Only the acknowledgement test
 * starts a connection, against a simulator. The others use a channel that never starts and only
 * touch its user id.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/net/sim_test_util.h"
#include "client/protocol/catalogue.h"
#include "client/protocol/frame.h"

namespace yy::net {
namespace {

using testing::Recorder;

// A received frame's body (scrambled, as it comes off the wire).
std::vector<uint8_t> Body(const protocol::NetMsgBase& message) {
  // The dispatcher is handed bodies without the frame's first four bytes, as MainChannel passes
  // them.
  std::vector<uint8_t> frame;
  EXPECT_EQ(protocol::BuildFrame(message, &frame), protocol::FrameError::kNone);
  return std::vector<uint8_t>(frame.begin() + 4, frame.end());
}

// Lets a test write malformed or unknown bodies byte by byte; scrambling here undoes the
// dispatcher's unscrambling.
std::vector<uint8_t> RawBody(std::vector<uint8_t> plain) {
  protocol::ScrambleBody(plain.data(), plain.size());
  return plain;
}

class DispatchTest : public ::testing::Test {
 protected:
  // Member order matters: recorder and channel are built before the dispatcher, which keeps a
  // reference to the channel and copies the recorder's sinks.
  DispatchTest() : channel(MainChannelOptions{}), dispatcher(channel, recorder.Post(), recorder.Box()) {}
  // The body is taken by value because DispatchMain rewrites it in place.
  void Dispatch(std::vector<uint8_t> body) { dispatcher.DispatchMain(body.data(), body.size()); }

  Recorder recorder;
  MainChannel channel;
  MainDispatcher dispatcher;
};

TEST(DispatchTable, CoversEveryReceivedClassOnce) {
  size_t count = 0;
  const DispatchEntry* table = DispatchTable(&count);
  std::set<unsigned> notifications;
  for (size_t i = 0; i < count; ++i) {
    // `insert(...).second` is false on a repeated notification number, so duplicates fail here.
    EXPECT_TRUE(notifications.insert(table[i].n).second) << table[i].n;
    EXPECT_NE(table[i].n, kNotifyConnectionLost);
    EXPECT_NE(table[i].n, kNotifyTrayIcon);
    // Every row must name a type the factory can create, or DispatchMain would only ever show its
    // failure text.
    EXPECT_NE(protocol::CreateReceived(table[i].type), nullptr) << table[i].type;
  }
  size_t received = 0;
  protocol::ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    // Only classes whose flow includes the client side must have a row.
    if (!(T::kFlow & protocol::kToClient)) return;
    ++received;
    EXPECT_NE(FindDispatchEntry(T::kType), nullptr) << T::kName;
  });
  // Every received class has a row and the counts match, so the table holds no extra rows.
  EXPECT_EQ(count, received);
  EXPECT_EQ(FindDispatchEntry(2001)->n, 1u);
  EXPECT_STREQ(FindDispatchEntry(2005)->failureText, "解析修改密码应答消息失败");
  EXPECT_EQ(FindDispatchEntry(4012)->n, 55u);
}

// The wait is cleared only by a type-100 frame: a frame is put in flight against a simulator
// that withholds acknowledgements, a reply of another type leaves the wait, the acknowledgement
// clears it and posts nothing.
TEST(DispatchAck, AcknowledgementClearsTheWaitAndPostsNothing) {
  auto simulator = testing::StartSimulator();
  simulator->Command("ack withhold");
  Recorder recorder;
  MainChannel channel(testing::ChannelTo(*simulator));
  MainDispatcher dispatcher(channel, recorder.Post(), recorder.Box());
  ASSERT_TRUE(channel.Start());
  auto query = std::make_unique<protocol::QueryChatRcdSnd>();
  channel.Enqueue(std::move(query));
  // Polls until the send thread has taken the query in flight; with acknowledgements withheld it
  // stays there.
  ASSERT_TRUE(testing::WaitFor([&] { return channel.awaitedType() != 0; }));
  EXPECT_EQ(channel.awaitedType(), protocol::QueryChatRcdSnd::kType);
  auto dispatch = [&](std::vector<uint8_t> body) { dispatcher.DispatchMain(body.data(), body.size()); };
  dispatch(Body(protocol::NoticeSnd{}));
  EXPECT_EQ(channel.awaitedType(), protocol::QueryChatRcdSnd::kType);
  // Counted after the first body, so the check below covers only what the acknowledgement itself
  // posts.
  const size_t posted = recorder.posts().size();
  // Type 100 written as four little-endian bytes, with no payload.
  dispatch(RawBody({100, 0, 0, 0}));
  EXPECT_EQ(channel.awaitedType(), 0);
  EXPECT_EQ(recorder.posts().size(), posted);
  EXPECT_TRUE(recorder.boxes().empty());
  channel.Stop();
}

TEST_F(DispatchTest, LoginRcvStoresUserIdBeforePosting) {
  int32_t seenAtPost = -1;
  // The callback runs at post time, so it records the user id as it was then, not afterwards.
  recorder.OnPost([&](unsigned, protocol::NetMsgBase*) { seenAtPost = channel.userId(); });
  protocol::LoginRcv login;
  login.userId = 4242;
  Dispatch(Body(login));
  EXPECT_EQ(seenAtPost, 4242);
  ASSERT_EQ(recorder.posts().size(), 1u);
  EXPECT_EQ(recorder.posts()[0].n, 1u);
  EXPECT_EQ(recorder.posts()[0].className, "LoginRcv");
}

TEST_F(DispatchTest, UndecodableLoginRcvLeavesUserIdAndPostsNothing) {
  // A non-zero starting id shows the failed decode neither resets nor partly overwrites it.
  channel.SetUserId(77);
  Dispatch(RawBody({0xD1, 0x07, 0, 0, 0x00, 0x01}));  // 2001, result, then a cut userId
  EXPECT_EQ(channel.userId(), 77);
  EXPECT_TRUE(recorder.posts().empty());
  ASSERT_EQ(recorder.boxes().size(), 1u);
  EXPECT_EQ(recorder.boxes()[0], "解析登陆应答消息失败");
  EXPECT_EQ(recorder.captions()[0], BoxCaption::kEmpty);
}

TEST_F(DispatchTest, BodyWithoutTypeShowsTheTypeError) {
  // Three bytes and zero bytes are both too short for a type. Only the first caption is checked.
  Dispatch(RawBody({1, 2, 3}));
  Dispatch({});
  ASSERT_EQ(recorder.boxes().size(), 2u);
  EXPECT_EQ(recorder.boxes()[0], kUnreadableTypeText);
  EXPECT_EQ(recorder.captions()[0], BoxCaption::kSystemDefault);
  EXPECT_TRUE(recorder.posts().empty());
}

TEST_F(DispatchTest, UnknownCodesAndClientOnlyCodesAreIgnored) {
  Dispatch(RawBody({0x0F, 0x27, 0, 0}));  // 9999
  protocol::LoginSnd login;               // 1001 is never received
  Dispatch(Body(login));
  EXPECT_TRUE(recorder.posts().empty());
  EXPECT_TRUE(recorder.boxes().empty());
}

TEST_F(DispatchTest, EveryTableEntryPostsItsNotification) {
  size_t count = 0;
  const DispatchEntry* table = DispatchTable(&count);
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<protocol::NetMsgBase> message = protocol::CreateReceived(table[i].type);
    // Relies on every default-constructed received message encoding and decoding cleanly.
    Dispatch(Body(*message));
  }
  const auto posts = recorder.posts();
  ASSERT_EQ(posts.size(), count);
  // Posts arrive in the same order as the rows, each with that row's number.
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(posts[i].n, table[i].n) << table[i].type;
}

// The sink refuses every post: each object is deleted (LeakSanitizer checks in native-check).
TEST_F(DispatchTest, UndeliveredObjectsAreDeleted) {
  recorder.SetDeliver(false);
  protocol::QueryTaskRcv tasks;
  // Fifty elements give each undelivered object heap memory of its own, so a missed delete would
  // show as a leak.
  tasks.tasks.resize(50);
  for (int i = 0; i < 20; ++i) Dispatch(Body(tasks));
  // The recorder counts refused posts too, so twenty attempts are seen.
  EXPECT_EQ(recorder.posts().size(), 20u);
}

}  // namespace
}  // namespace yy::net
