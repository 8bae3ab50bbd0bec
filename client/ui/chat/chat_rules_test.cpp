/*
 * Unit tests for the chat rules: record grouping and line formats, the flattening of outside text,
 * picture names, label tables at their edges, button rules and rate-page encoding. Inputs are
 * written as UTF-8 literals and converted to GBK, as they would arrive from the server, and the
 * expected output is compared as UTF-8. Every grouping case feeds its lines through one
 * ChatRecord, so the header state carries from line to line within a case.
 */
#include "client/ui/chat/chat_rules.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace yy::client {
namespace {

// Append expects GBK for names and texts, so test literals are converted first. Times are ASCII
// and are passed unchanged.
std::string Gbk(const char* utf8) { return Utf8ToGbkLossy(utf8); }

struct Line {
  bool own;
  const char* name;
  int32_t kind;
  const char* text;
  const char* time;
};

// One record object for the whole list lets later lines join or break earlier headers. Append's
// return value is ignored here; LineFormats checks it.
std::string Record(std::initializer_list<Line> lines) {
  ChatRecord record;
  std::string out;
  for (const Line& l : lines) record.Append(l.own, Gbk(l.name), l.kind, Gbk(l.text), l.time, out);
  return out;
}

// Each case lists its lines and the exact output. The boundaries tested are a 3-minute gap (joins)
// against 4 minutes (new header), the gap measured from the header rather than the previous text,
// a date change, the sender's side, an earlier clock and unparsable times.
TEST(ChatRecord, HeaderGrouping) {
  const struct {
    const char* what;
    std::initializer_list<Line> lines;
    const char* expected;
  } cases[] = {
      {"3 minutes: one header",
       {{false, "买家A", 0, "你好", "2026-12-14 10:00:59"}, {false, "买家A", 0, "在吗", "2026-12-14 10:03:00"}},
       "\r\n    买家A  2026-12-14 10:00:59\r\n  你好\r\n  在吗"},
      {"4 minutes: two headers",
       {{false, "买家A", 0, "你好", "2026-12-14 10:00:00"}, {false, "买家A", 0, "在吗", "2026-12-14 10:04:00"}},
       "\r\n    买家A  2026-12-14 10:00:00\r\n  你好\r\n    买家A  2026-12-14 10:04:00\r\n  在吗"},
      {"grouping counts from the header, not the last text",
       {{false, "w", 0, "a", "2026-12-14 10:00:00"}, {false, "w", 0, "b", "2026-12-14 10:03:00"},
        {false, "w", 0, "c", "2026-12-14 10:05:00"}},
       "\r\n    w  2026-12-14 10:00:00\r\n  a\r\n  b\r\n    w  2026-12-14 10:05:00\r\n  c"},
      {"after midnight: new header",
       {{false, "w", 0, "a", "2026-12-14 23:59:00"}, {false, "w", 0, "b", "2026-12-15 00:01:00"}},
       "\r\n    w  2026-12-14 23:59:00\r\n  a\r\n    w  2026-12-15 00:01:00\r\n  b"},
      {"other sender: new header",
       {{false, "w", 0, "a", "2026-12-14 10:00:00"}, {true, "店", 0, "b", "2026-12-14 10:00:30"},
        {false, "w", 0, "c", "2026-12-14 10:01:00"}},
       "\r\n    w  2026-12-14 10:00:00\r\n  a\r\n    店  2026-12-14 10:00:30\r\n  b\r\n    w  2026-12-14 10:01:00\r\n  c"},
      {"same name on the other side is another sender",
       {{false, "x", 0, "a", "2026-12-14 10:00:00"}, {true, "x", 0, "b", "2026-12-14 10:00:10"}},
       "\r\n    x  2026-12-14 10:00:00\r\n  a\r\n    x  2026-12-14 10:00:10\r\n  b"},
      {"an earlier clock starts a header",
       {{false, "w", 0, "a", "2026-12-14 10:05:00"}, {false, "w", 0, "b", "2026-12-14 10:04:00"}},
       "\r\n    w  2026-12-14 10:05:00\r\n  a\r\n    w  2026-12-14 10:04:00\r\n  b"},
      {"malformed times never group",
       {{false, "w", 0, "a", "2026-12-14 10:00"}, {false, "w", 0, "b", "2026-12-14 10:00"},
        {false, "w", 0, "c", "2026-12-14 10:00:00"}, {false, "w", 0, "d", "2026-13-14 10:00:00"}},
       "\r\n    w  2026-12-14 10:00\r\n  a\r\n    w  2026-12-14 10:00\r\n  b\r\n    w  2026-12-14 10:00:00\r\n  c"
       "\r\n    w  2026-13-14 10:00:00\r\n  d"},
      {"pictures and buzzes do not break a group",
       {{false, "w", 0, "a", "2026-12-14 10:00:00"}, {false, "w", 3, "", "2026-12-14 10:00:05"},
        {false, "w", 0, "b", "2026-12-14 10:01:00"}},
       "\r\n    w  2026-12-14 10:00:00\r\n  a\r\n               对方电了您一下 2026-12-14 10:00:05\r\n  b"},
  };
  // The case name is streamed into the failure message so a failing case identifies itself.
  for (const auto& c : cases) EXPECT_EQ(Record(c.lines), c.expected) << c.what;
}

// Each format case uses a fresh record, so no grouping state leaks between cases. Kinds 1 and 2
// from the merchant must print the same line.
TEST(ChatRecord, LineFormats) {
  const struct {
    bool own;
    int32_t kind;
    const char* expected;
  } cases[] = {
      {true, 1, "\r\n           您发送了一张图片给对方 2026-12-14 10:00:00"},
      {true, 2, "\r\n           您发送了一张图片给对方 2026-12-14 10:00:00"},
      {false, 1, "\r\n           收到一张对方发来的图片 2026-12-14 10:00:00"},
      {true, 3, "\r\n               您电了对方一下 2026-12-14 10:00:00"},
      {false, 3, "\r\n               对方电了您一下 2026-12-14 10:00:00"},
  };
  for (const auto& c : cases) {
    ChatRecord record;
    std::string out;
    EXPECT_TRUE(record.Append(c.own, "n", c.kind, "", "2026-12-14 10:00:00", out));
    EXPECT_EQ(out, c.expected) << c.kind;
  }
  ChatRecord record;
  std::string out;
  // Unknown kinds, above and below the known range, return false and leave the output empty.
  EXPECT_FALSE(record.Append(false, "n", 4, "x", "2026-12-14 10:00:00", out));
  EXPECT_FALSE(record.Append(false, "n", -1, "x", "2026-12-14 10:00:00", out));
  EXPECT_EQ(out, "");
}

TEST(ChatRecord, WorkerTextCannotForgeALine) {
  // A text that carries a fake header and a fake picture line stays on its one body line.
  const std::string out = Record({{false, "w", 0,
                                   "hi\r\n    店  2026-12-14 10:00:00\r\n  付款了\n           您发送了一张图片给对方 x\rend",
                                   "2026-12-14 10:00:00"}});
  // Every control character becomes one blank. "hi\r\n    店" turns into "hi" plus 2 + 4 = six
  // spaces before "店", all on the single body line after "\r\n  ".
  EXPECT_EQ(out, "\r\n    w  2026-12-14 10:00:00\r\n  hi      店  2026-12-14 10:00:00    付款了            您发送了一张图片给对方 x end");
  // Names and times from outside stay on their header line.
  EXPECT_EQ(Record({{false, "a\r\n    b", 0, "t", "2026-12-14\r\n10:00:00"}}),
            "\r\n    a      b  2026-12-14  10:00:00\r\n  t");
  // A buzz line flattens its time field as well.
  EXPECT_EQ(Record({{false, "w", 3, "", "x\r\n    fake"}}), "\r\n               对方电了您一下 x      fake");
}

// The first case gives the name built from a valid time and a task id. The second shows that an
// already-formed name passes through whatever the task id. A path is neither a name nor a time,
// and 30 February fails the calendar check.
TEST(ChatRecord, PictureNames) {
  EXPECT_EQ(ChatPictureNameOf("2026-12-14 09:08:07", 77), "20261214090807_77.jpg");
  EXPECT_EQ(ChatPictureNameOf("20261214090807_77.jpg", 1), "20261214090807_77.jpg");
  EXPECT_EQ(ChatPictureNameOf("..\\..\\x.jpg", 1), "");
  EXPECT_EQ(ChatPictureNameOf("2026-02-30 09:08:07", 1), "");
  EXPECT_EQ(ChatPictureNameOf("", 1), "");
}

// The cases check each credit bound and the value just past it, a negative credit, store type 1
// sharing the point table, one past the last bound, and grades outside 0 to 4 for store type 2.
TEST(ChatLabels, LevelNamesAtTheirEdges) {
  const struct {
    int32_t store, credit;
    const char* name;
  } cases[] = {
      {0, -5, "新手"},       {0, 3, "新手"},       {0, 4, "一心"},       {0, 10, "一心"},       {1, 11, "二心"},
      {0, 40, "二心"},       {0, 41, "三心"},      {0, 90, "三心"},      {0, 150, "四心"},      {0, 250, "五心"},
      {0, 251, "一钻"},      {0, 500, "一钻"},     {0, 1000, "二钻"},    {0, 2000, "三钻"},     {0, 5000, "四钻"},
      {0, 10000, "五钻"},    {0, 10001, "一蓝冠"}, {0, 20000, "一蓝冠"}, {0, 50000, "二蓝冠"},  {0, 100000, "三蓝冠"},
      {0, 200000, "四蓝冠"}, {0, 500000, "五蓝冠"}, {0, 500001, "一黄冠"}, {0, 1000000, "一黄冠"}, {0, 2000000, "二黄冠"},
      {0, 5000000, "三黄冠"}, {0, 10000000, "四黄冠"}, {1, 20000000, "五黄冠"}, {0, 20000001, ""},
      {2, -1, ""},           {2, 0, "新号"},       {2, 1, "铜牌"},       {2, 2, "银牌"},        {2, 3, "金牌"},
      {2, 4, "钻石"},        {2, 5, ""},           {2, 100, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelName(c.store, c.credit), c.name) << c.store << "/" << c.credit;
}

TEST(ChatLabels, StatusTypeAndStoreTables) {
  const std::pair<int32_t, const char*> statuses[] = {
      {-1, ""}, {0, "任务状态：未开始"}, {1, "任务状态：进行中"}, {2, "任务状态：已付款"}, {3, "任务状态：已好评"},
      {4, "任务状态：已取消"}, {5, ""}, {6, "状态:已追评"}, {7, ""}};
  // Status 5 and values outside the table have no label. Status 6 uses its own prefix.
  for (const auto& [status, text] : statuses) EXPECT_EQ(TaskStatusLabel(status), text) << status;
  const std::pair<int32_t, const char*> kinds[] = {{0, ""},          {1, "电脑单"},      {2, "远程单"},     {4, "手机单"},
                                                   {17, "纠结电脑单"}, {20, "纠结手机单"}, {8, "鹬鹬特价"}, {9, "鹬鹬特价"},
                                                   {24, "鹬鹬特价"}, {16, ""},         {3, ""}};
  // 9 and 24 carry bit 8 and get the special label. 16 and 3 match no entry.
  for (const auto& [kind, text] : kinds) EXPECT_EQ(TaskTypeLabel(kind), text) << kind;
  EXPECT_EQ(StoreTypeLabel(0), "淘宝：");
  EXPECT_EQ(StoreTypeLabel(1), "天猫：");
  EXPECT_EQ(StoreTypeLabel(2), "京东：");
  EXPECT_EQ(StoreTypeLabel(3), "");
  EXPECT_EQ(LinkCountLabel(1), "1");
  EXPECT_EQ(LinkCountLabel(2), "2");
  EXPECT_EQ(LinkCountLabel(3), "套餐");
}

TEST(ChatButtons, EnableRules) {
  // 0xFF and 0xFE are negative as signed bytes and so count as offline.
  EXPECT_EQ(OnlineFromResult(0), Online::kOffline);
  EXPECT_EQ(OnlineFromResult(0xFF), Online::kOffline);
  EXPECT_EQ(OnlineFromResult(0xFE), Online::kOffline);
  EXPECT_EQ(OnlineFromResult(1), Online::kOnline);
  EXPECT_EQ(OnlineFromResult(127), Online::kOnline);
  // The loop runs from -1 to 6 to cover every labeled status, the unlabeled 5 and one value below
  // the range.
  for (int32_t status = -1; status <= 6; ++status) {
    EXPECT_EQ(MonitorEnabled(status, Online::kOnline), status == 1);
    EXPECT_EQ(MonitorEnabled(status, Online::kUnknown), status == 1);
    EXPECT_FALSE(MonitorEnabled(status, Online::kOffline));
    EXPECT_EQ(UrgeEnabled(status, false), status == 2);
    EXPECT_FALSE(UrgeEnabled(status, true));
    EXPECT_EQ(CancelEnabled(status, Online::kOffline), status == 0 || status == 1) << status;
    EXPECT_FALSE(CancelEnabled(status, Online::kOnline));
    EXPECT_FALSE(CancelEnabled(status, Online::kUnknown));
    EXPECT_EQ(BuyerAddressShown(status), status == 2 || status == 3);
  }
}

TEST(ChatRatePage, KeyIsEncodedIntoTheAddress) {
  // Letters, digits and the four unreserved marks pass through; quotes, separators, line breaks
  // and GBK bytes are escaped in uppercase hex.
  EXPECT_EQ(RatePageAddress("https://r/u-", "Ab9_-.~"), "https://r/u-Ab9_-.~");
  EXPECT_EQ(RatePageAddress("https://r/u-", "a b\"&/?#\r\n"), "https://r/u-a%20b%22%26%2F%3F%23%0D%0A");
  EXPECT_EQ(RatePageAddress("https://r/u-", "\xD6\xD0"), "https://r/u-%D6%D0");
  EXPECT_EQ(RatePageAddress("https://r/u-", ""), "");
}

}  // namespace
}  // namespace yy::client
