/*
 * Tests name checking, `DispatchPicture` fed directly with bodies built like server replies, and
 * two runs against the loopback simulator. Each fixture test works in its own temporary folder,
 * cleared before and after. The time-out test injects a `ManualClock`, so advancing it, not
 * waiting, triggers the acknowledgement time-out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/net/picture_channel.h"
#include "client/net/picture_store.h"
#include "client/net/sim_test_util.h"
#include "client/protocol/frame.h"
#include "client/protocol/replies.h"
#include "client/protocol/requests.h"

namespace yy::net {
namespace {

namespace fs = std::filesystem;
using testing::Recorder;
using testing::WaitFor;

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the test keeps tests apart, and `remove_all` clears what an earlier
    // run left behind.
    root_ = fs::temp_directory_path() /
            ("yy_pis_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    folder_ = root_ / "pis";
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(root_); }

  size_t FilesUnder(const fs::path& p) {
    size_t n = 0;
    // Only regular files count, so folders created along the way do not make a refused name look
    // written.
    for (const auto& e : fs::recursive_directory_iterator(p)) n += e.is_regular_file();
    return n;
  }
  std::vector<uint8_t> PictureBody(const std::string& name, uint8_t result = 0, int32_t flag = 0) {
    protocol::DownloadPicRcv picture;
    picture.result = result;
    picture.viewerFlag = flag;
    picture.pictureName = name;
    picture.picture = {0xFF, 0xD8, 0x01, 0xFF, 0xD9};
    std::vector<uint8_t> frame;
    protocol::BuildFrame(picture, &frame);
    // Drops the frame's first four bytes, giving the body form that `DispatchPicture` takes.
    return std::vector<uint8_t>(frame.begin() + 4, frame.end());
  }

  fs::path root_, folder_;
};

TEST(PictureNames, HostileNamesAreNotPlain) {
  for (const char* name : {"..\\x.jpg", "../x.jpg", "a/b.jpg", "a\\b.jpg", "C:x.jpg", "CON",
                           "con.jpg", "NUL.txt", "LPT1", "COM9.jpg", "", ".", "..", "a\x01.jpg",
                           "abc.", "abc ", "a*b.jpg", "a?.jpg", "a|b", "\xD5"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
  // "CONSOLE" and "COM10" have stems that match no device name.
  for (const char* name : {"20240618123456_100001.jpg", "a.jpg", "CONSOLE.jpg", "COM10.jpg",
                           "\xD5\xC5\xC8\xFD.jpg", "\x81\x5C.jpg"}) {  // a GBK trail byte '\'
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
}

TEST_F(PictureTest, HostilePictureNamesWriteNothing) {
  Recorder recorder;
  PictureChannel channel(PictureChannelOptions{folder_.u8string()}, recorder.Box());
  int refreshed = 0;
  channel.SetViewer([&] { ++refreshed; });
  for (const char* name : {"..\\x.jpg", "a/b.jpg", "C:x.jpg", "CON", "", "../../etc/x.jpg"}) {
    auto body = PictureBody(name);
    channel.DispatchPicture(body.data(), body.size());
  }
  EXPECT_EQ(FilesUnder(root_), 0u);
  EXPECT_EQ(refreshed, 0);
  // Refusing a name is silent: no box appears.
  EXPECT_TRUE(recorder.boxes().empty());
}

TEST_F(PictureTest, SavesIntoTheSubFolderOfTheFirstEightCharacters) {
  Recorder recorder;
  PictureChannel channel(PictureChannelOptions{folder_.u8string()}, recorder.Box());
  int refreshed = 0;
  auto body = PictureBody("20240618123456_1.jpg");
  channel.DispatchPicture(body.data(), body.size());  // no viewer yet: no refresh
  channel.SetViewer([&] { ++refreshed; });
  body = PictureBody("ab.jpg");  // shorter than 8: the whole name is the sub-folder
  channel.DispatchPicture(body.data(), body.size());
  EXPECT_TRUE(fs::is_regular_file(folder_ / "20240618" / "20240618123456_1.jpg"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "ab.jpg" / "ab.jpg"));
  // The five bytes are the picture bytes `PictureBody` sets.
  EXPECT_EQ(fs::file_size(folder_ / "ab.jpg" / "ab.jpg"), 5u);
  EXPECT_EQ(refreshed, 1);
}

TEST_F(PictureTest, TheViewerHearsEachSavedPictureWithItsFlag) {
  Recorder recorder;
  PictureChannel channel(PictureChannelOptions{folder_.u8string()}, recorder.Box());
  std::vector<std::pair<std::string, int32_t>> saved;
  channel.SetViewer([&](const std::string& name, int32_t flag) { saved.emplace_back(name, flag); });
  for (auto [name, flag] : {std::pair<const char*, int32_t>{"20240618123456_1.jpg", 0}, {"20240618123456_2.jpg", 7}}) {
    auto body = PictureBody(name, 0, flag);
    channel.DispatchPicture(body.data(), body.size());
  }
  // A refused name never reaches the viewer.
  auto refused = PictureBody("..\\x.jpg", 0, 1);
  channel.DispatchPicture(refused.data(), refused.size());
  EXPECT_EQ(saved, (std::vector<std::pair<std::string, int32_t>>{{"20240618123456_1.jpg", 0}, {"20240618123456_2.jpg", 7}}));
  // The no-argument form with an empty function also clears the two-argument viewer.
  channel.SetViewer(std::function<void()>());
  auto body = PictureBody("20240618123456_3.jpg", 0, 1);
  channel.DispatchPicture(body.data(), body.size());
  EXPECT_EQ(saved.size(), 2u);
}

TEST_F(PictureTest, NonZeroResultAndOtherTypesWriteNothing) {
  Recorder recorder;
  PictureChannel channel(PictureChannelOptions{folder_.u8string()}, recorder.Box());
  // Result 1 writes nothing even though the reply carries picture bytes.
  auto body = PictureBody("x.jpg", 1);
  channel.DispatchPicture(body.data(), body.size());
  protocol::NoticeSnd notice;
  std::vector<uint8_t> frame;
  protocol::BuildFrame(notice, &frame);
  // A `NoticeSnd` is neither an acknowledgement nor a picture, so it is ignored without a box.
  channel.DispatchPicture(frame.data() + 4, frame.size() - 4);
  EXPECT_EQ(FilesUnder(root_), 0u);
  EXPECT_TRUE(recorder.boxes().empty());
}

TEST_F(PictureTest, UndecodablePictureShowsItsText) {
  Recorder recorder;
  PictureChannel channel(PictureChannelOptions{folder_.u8string()}, recorder.Box());
  std::vector<uint8_t> body = {0xDF, 0x07, 0, 0, 0, 'x'};  // 2015, result, unterminated name
  // Scrambling lets `DispatchPicture`'s unscramble restore the body.
  protocol::ScrambleBody(body.data(), body.size());
  channel.DispatchPicture(body.data(), body.size());
  // A single byte is too short to hold a type, so the type error box appears.
  std::vector<uint8_t> tiny = {1};
  channel.DispatchPicture(tiny.data(), tiny.size());
  EXPECT_EQ(recorder.boxes(), (std::vector<std::string>{"解析2015消息失败", "解析消息类型出错"}));
  EXPECT_EQ(FilesUnder(root_), 0u);
}

TEST_F(PictureTest, DownloadsFromTheSimulatorOnItsOwnConnection) {
  auto simulator = testing::StartSimulator();
  Recorder recorder;
  PictureChannel channel(PictureChannelOptions{folder_.u8string()}, recorder.Box());
  std::atomic<int> refreshed{0};
  channel.SetViewer([&] { ++refreshed; });
  channel.SetServer("127.0.0.1", simulator->picturePort());
  channel.StartThreads();
  auto ask = std::make_unique<protocol::DownloadPicSnd>();
  ask->pictureName = "20240618123456_100001.jpg";  // in the demo data
  ask->viewerFlag = 1;
  ASSERT_TRUE(channel.Enqueue(std::move(ask)));
  ASSERT_TRUE(WaitFor([&] { return refreshed.load() == 1; }));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "20240618" / "20240618123456_100001.jpg"));
  // The simulator's acknowledgement clears the wait.
  EXPECT_TRUE(WaitFor([&] { return channel.awaitedType() == 0; }));
  const auto frames = simulator->ReceivedFrames();
  ASSERT_EQ(frames.size(), 1u);
  // The request arrived on the picture connection.
  EXPECT_TRUE(frames[0].picture);
  channel.Stop();
}

TEST_F(PictureTest, AcknowledgementTimeOutClearsTheWait) {
  auto simulator = testing::StartSimulator();
  // Withheld acknowledgements make the first chat frame's wait hold the second back.
  simulator->Command("ack withhold");
  Recorder recorder;
  ManualClock clock;
  PictureChannelOptions options{folder_.u8string()};
  options.clock = &clock;
  PictureChannel channel(options, recorder.Box());
  channel.SetServer("127.0.0.1", simulator->picturePort());
  channel.StartThreads();
  for (int i = 0; i < 2; ++i) {
    auto chat = std::make_unique<protocol::ChatMsgSnd>();
    chat->taskId = i;
    channel.Enqueue(std::move(chat));
  }
  ASSERT_TRUE(WaitFor([&] { return simulator->ReceivedFrames().size() == 1; }));
  // 59 s is under the 60 s `ackTimeout`, and the sleep gives the send thread a chance to send too
  // early. Two more seconds make 61 s, which clears the wait and sends the second frame on a new
  // connection.
  clock.Advance(std::chrono::seconds(59));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(simulator->ReceivedFrames().size(), 1u);  // still waiting
  clock.Advance(std::chrono::seconds(2));
  ASSERT_TRUE(WaitFor([&] { return simulator->ReceivedFrames().size() == 2; }));
  channel.Stop();
}

}  // namespace
}  // namespace yy::net
