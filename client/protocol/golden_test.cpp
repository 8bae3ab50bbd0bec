// Byte layouts written out by hand from the protocol description, not produced by our encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/protocol/catalogue.h"
#include "client/protocol/frame.h"

namespace yy::protocol {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the wire form of a string: its bytes followed by one 0 byte. So Str("ab") is 'a', 'b', 0,
// and Str("") is a single 0.
Bytes Str(const char* text) {
  Bytes b(text, text + std::strlen(text));
  b.push_back(0);
  return b;
}

// Joins the parts in the order given, so a layout can be written field by field.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The frame as it goes out, unscrambled again so it can be compared with plain bytes.
Bytes PlainFrame(const NetMsgBase& message) {
  // BuildFrame writes the 4-byte length prefix plain and the body scrambled. Only the bytes after
  // the prefix are unscrambled, so the result can be compared with hand-written plain bytes.
  Bytes frame;
  EXPECT_EQ(BuildFrame(message, &frame), FrameError::kNone);
  UnscrambleBody(frame.data() + 4, frame.size() - 4);
  return frame;
}

TEST(Golden, LoginSndElevenCharacterNameSixCharacterPassword) {
  LoginSnd login;
  login.userName = "13800138000";
  login.password = "abc123";
  login.clientKind = 1;
  login.clientVersion = 154;
  // The prefix counts itself: 35 = 4 + a 31-byte body. The body is the 4-byte type, the eleven
  // digits and their 0 byte (12), the password and its 0 byte (7), and two int32 (8). A null
  // buffer makes Encode only measure, so it returns 31 below.
  const Bytes expected = Cat({
      {0x23, 0x00, 0x00, 0x00},  // frameLength 35
      {0xE9, 0x03, 0x00, 0x00},  // 1001
      Str("13800138000"),
      Str("abc123"),
      {0x01, 0x00, 0x00, 0x00},
      {0x9A, 0x00, 0x00, 0x00},  // 154
  });
  EXPECT_EQ(login.Encode(nullptr, 0), 31);
  EXPECT_EQ(PlainFrame(login), expected);
}

TEST(Golden, AskShouhuoSndWithOneIdIsSixteenBytes) {
  AskShouhuoSnd ask;
  ask.userId = 7;
  ask.taskIds = {0x12345678};
  // Body 16 = type, userId, the list's int32 count 1 and one int32 element. Every int32 is
  // little-endian, so 0x12345678 is stored as 78 56 34 12.
  const Bytes expected = {0x14, 0x00, 0x00, 0x00,  // frameLength 20
                          0x8F, 0x13, 0x00, 0x00,  // 5007
                          0x07, 0x00, 0x00, 0x00,  // userId
                          0x01, 0x00, 0x00, 0x00,  // count
                          0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(ask.Encode(nullptr, 0), 16);
  EXPECT_EQ(PlainFrame(ask), expected);
}

TEST(Golden, ChatMsgSndWithoutPictureEndsInZeroBlobCount) {
  ChatMsgSnd chat;
  chat.userId = 5;
  chat.fromId = "a";
  chat.toId = "b";
  chat.kind = 0;
  chat.text = "hi";
  chat.time = "2024-01-02 03:04:05";
  chat.taskId = -2;
  // The prefix is left out of this layout. The size check below comes first so that the slice
  // after the prefix is only compared when it has the expected length.
  const Bytes body = Cat({
      {0xEE, 0x03, 0x00, 0x00},  // 1006
      {0x05, 0x00, 0x00, 0x00},
      Str("a"),
      Str("b"),
      {0x00, 0x00, 0x00, 0x00},
      Str("hi"),
      Str("2024-01-02 03:04:05"),
      {0xFE, 0xFF, 0xFF, 0xFF},  // -2
      {0x00, 0x00, 0x00, 0x00},  // blob count 0, nothing after it
  });
  const Bytes frame = PlainFrame(chat);
  ASSERT_EQ(frame.size(), body.size() + 4);
  EXPECT_EQ(Bytes(frame.begin() + 4, frame.end()), body);
}

TEST(Golden, AcknowledgementFrameIsEightBytesScrambled) {
  // The acknowledgement is a prefix of 8 and a 4-byte body holding the int32 0x64, with each body
  // byte raised by kBodyOffset. Its three zero bytes therefore come out as kBodyOffset itself.
  const Bytes ack = AckFrame();
  const Bytes expected = {0x08, 0x00, 0x00, 0x00,
                          static_cast<uint8_t>(0x64 + kBodyOffset), kBodyOffset, kBodyOffset,
                          kBodyOffset};
  EXPECT_EQ(ack, expected);
  // The bytes themselves for the default offset, so that a wrong constant cannot pass unseen.
  if (kBodyOffset == 0x5A) EXPECT_EQ(ack, (Bytes{0x08, 0x00, 0x00, 0x00, 0xBE, 0x5A, 0x5A, 0x5A}));
}

TEST(Golden, EmptyStringCostsOneByte) {
  InitSnd init;
  init.userId = 1;
  // 4 type bytes, 4 for userId and 1 for the empty string's 0 byte make 9. "ab" adds its two
  // bytes, giving 11.
  EXPECT_EQ(init.Encode(nullptr, 0), 4 + 4 + 1);
  init.accountName = "ab";
  EXPECT_EQ(init.Encode(nullptr, 0), 4 + 4 + 3);
}

TEST(Golden, ScramblingAddsTheOffsetToBodyBytesOnly) {
  HeartbeatSnd beat;
  beat.userId = 0x000000FF;
  Bytes frame;
  ASSERT_EQ(BuildFrame(beat, &frame), FrameError::kNone);
  // The prefix 12 stays plain. The body is 1999 as CF 07 00 00 and userId as FF 00 00 00, each
  // byte plus kBodyOffset modulo 256; with 0x5A, 0xFF becomes 0x59.
  const Bytes expected = {0x0C, 0x00, 0x00, 0x00,
                          static_cast<uint8_t>(0xCF + kBodyOffset),  // 1999 = 0x07CF
                          static_cast<uint8_t>(0x07 + kBodyOffset), kBodyOffset, kBodyOffset,
                          static_cast<uint8_t>(0xFF + kBodyOffset), kBodyOffset, kBodyOffset,
                          kBodyOffset};
  EXPECT_EQ(frame, expected);
  if (kBodyOffset == 0x5A) {  // pinned for the default offset: 0xCF + 0x5A wraps to 0x29
    EXPECT_EQ(frame, (Bytes{0x0C, 0x00, 0x00, 0x00, 0x29, 0x61, 0x5A, 0x5A, 0x59, 0x5A, 0x5A, 0x5A}));
  }
}

TEST(Golden, ScrambleIsBytewiseAdditionForEveryByteAndLength) {
  // Lengths 0 to 19 include the empty body. 37 * i makes neighbouring bytes differ, and the start
  // values reach bytes near 255, where the addition wraps. Unscrambling must give back the input
  // exactly.
  for (size_t length = 0; length <= 19; ++length) {
    for (int start = 0; start < 256; start += 5) {
      Bytes data(length);
      for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(start + 37 * i);
      Bytes scrambled = data;
      ScrambleBody(scrambled.data(), length);
      for (size_t i = 0; i < length; ++i)
        ASSERT_EQ(scrambled[i], static_cast<uint8_t>(data[i] + kBodyOffset));
      UnscrambleBody(scrambled.data(), length);
      ASSERT_EQ(scrambled, data);
    }
  }
}

TEST(Golden, DecodeLoginRcvWithGbkName) {
  // Decode is given only the fields after msgType, so the type is not part of these bytes.
  const Bytes fields = Cat({{0x00},                    // result
                            {0x04, 0x03, 0x02, 0x01},  // userId
                            {0xD5, 0xC5, 0xC8, 0xFD, 0x00}});  // "张三" in GBK
  LoginRcv login;
  size_t consumed = 0;
  ASSERT_TRUE(login.Decode(fields.data(), fields.size(), &consumed));
  EXPECT_EQ(consumed, fields.size());
  EXPECT_EQ(login.result, 0);
  EXPECT_EQ(login.userId, 0x01020304);
  // The string keeps the received bytes unchanged, with no character-set conversion, so the GBK
  // bytes come back as they were sent.
  EXPECT_EQ(login.accountName, "\xD5\xC5\xC8\xFD");
}

TEST(Golden, DecodeDoublesLittleEndian) {
  // Doubles are eight bytes, little-endian IEEE 754: 00 ... F8 3F is 1.5 and 00 ... 02 C0 is
  // -2.25.
  const Bytes fields = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,   // 1.5
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0};  // -2.25
  MoneyUpdateMsgSnd money;
  size_t consumed = 0;
  ASSERT_TRUE(money.Decode(fields.data(), fields.size(), &consumed));
  EXPECT_EQ(money.balance, 1.5);
  EXPECT_EQ(money.frozen, -2.25);
}

TEST(Golden, AnyNonZeroByteReadsAsTrueAndTrueIsWrittenAsOne) {
  const Bytes fields = Cat({{0x00},                    // result
                            {0x09, 0x00, 0x00, 0x00},  // forTaskId
                            {0x7F},                    // pictureReview
                            {0x00},                    // followUpReview
                            {0, 0, 0, 0, 0, 0},        // six empty strings
                            {0x0F, 0x00, 0x00, 0x00}});
  QueryShaituInfoRcv info;
  size_t consumed = 0;
  ASSERT_TRUE(info.Decode(fields.data(), fields.size(), &consumed));
  EXPECT_TRUE(info.pictureReview);
  EXPECT_FALSE(info.followUpReview);
  EXPECT_EQ(info.followUpDays, 15);
  // Encode runs twice: first with a null buffer to get the size, then into a buffer of that size.
  // Body byte 9 is pictureReview, after 4 type bytes, result 1 and forTaskId 4, so the 0x7F read
  // as true is written back as 1.
  Bytes body(info.Encode(nullptr, 0));
  info.Encode(body.data(), static_cast<int32_t>(body.size()));
  EXPECT_EQ(body[4 + 5], 0x01);
}

// InitRcv carries the only int16 fields and a list in the middle: a negative count is an
// empty list and the fields after it are read normally.
TEST(Golden, InitRcvWithNegativeListCountReadsTheFieldsAfterIt) {
  // A count of -5 reads as an empty list and consumes no element bytes, so the double 1.0 follows
  // at once. Each int16 takes two bytes: E8 07 is 2024 and 3A 00 is 58. The port 17 6A 00 00 is
  // 27159.
  const Bytes fields = Cat({
      {0x00}, Str("acct"), Str("name"),
      {0, 0, 0, 0, 0, 0, 0x24, 0x40},  // balance 10.0
      {0, 0, 0, 0, 0, 0, 0, 0},        // frozen 0
      {0x64, 0, 0, 0},                 // credit 100
      Str("13800138000"), Str("10001"), Str("addr"), Str(""), Str("bank"), Str("6222"),
      {0, 0, 0, 0},                    // unused
      {0x01},                          // real name
      {0, 0, 0, 0},                    // unused
      {0x01}, {0x00},                  // phone verified, referrer
      {0xFB, 0xFF, 0xFF, 0xFF},        // unread tasks: count -5
      {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},  // surcharge 1.0
      {0xE8, 0x07}, {0x0C, 0x00}, {0x1F, 0x00}, {0x17, 0x00}, {0x3B, 0x00}, {0x3A, 0x00},
      {0x01, 0, 0, 0}, Str("00-11-22-33-44-55"),
      Str("127.0.0.1"), {0x17, 0x6A, 0, 0},  // port 27159
      Str("bak"), Str("8888"),
      {0, 0, 0, 0, 0, 0, 0x00, 0x40},  // JD surcharge 2.0
  });
  InitRcv init;
  size_t consumed = 0;
  ASSERT_TRUE(init.Decode(fields.data(), fields.size(), &consumed));
  // consumed equal to the input size shows that no byte was skipped or left over after the
  // negative count.
  EXPECT_EQ(consumed, fields.size());
  EXPECT_TRUE(init.unreadTasks.empty());
  EXPECT_EQ(init.surchargeTaobao, 1.0);
  EXPECT_EQ(init.serverYear, 2024);
  EXPECT_EQ(init.serverSecond, 58);
  ASSERT_EQ(init.knownMacs.size(), 1u);
  EXPECT_EQ(init.pictureServerAddress, "127.0.0.1");
  EXPECT_EQ(init.pictureServerPort, 27159);
  EXPECT_EQ(init.surchargeJd, 2.0);
}

}  // namespace
}  // namespace yy::protocol
