/*
 * Checks the referral rules against fixed inputs: phone validity cases, each result code's text
 * and caption, reward capping at 32-bit extremes and with negatives, and ID-card masking of short,
 * empty and GBK input.
 */
#include "client/ui/referrals/referral_rules.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace yy::client {
namespace {

TEST(ReferralRules, IntroducerPhone) {
  const std::string own = "13800138000";
  struct Case {
    const char* phone;
    bool valid;
  };
  // Each false case breaks one rule: length 10 or 12, a first digit other than 1, a letter, a
  // trailing space, a country prefix, the merchant's own phone, or empty.
  const Case cases[] = {
      {"13912345678", true}, {"1391234567", false}, {"139123456789", false}, {"23912345678", false},
      {"1391234567a", false}, {"13800138000", false}, {"", false}, {"1391234567 ", false}, {"+8613912345", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IntroducerPhoneValid(c.phone, own), c.valid) << c.phone;
}

TEST(ReferralRules, Answers) {
  EXPECT_TRUE(IntroducerResult(0).added);
  EXPECT_STREQ(IntroducerResult(0).text, "添加成功");
  EXPECT_STREQ(IntroducerResult(0).caption, "恭喜");
  EXPECT_STREQ(IntroducerResult(254).text, "所填介绍人未在平台实名注册，添加失败");
  EXPECT_STREQ(IntroducerResult(254).caption, "提示");
  EXPECT_FALSE(IntroducerResult(1).added);
  EXPECT_STREQ(IntroducerResult(1).text, "系统错误");
  EXPECT_STREQ(AddBadUserText(0), "添加成功");
  EXPECT_STREQ(AddBadUserText(1), "添加失败,可能该刷手已经被添加过");
  // 127 and 128 straddle the >= 128 system-error boundary, while 254 and 255 show that the special
  // code is checked on its own.
  const std::vector<std::pair<int, std::string>> again = {
      {254, "邀请已经发送过一次，刷手未完成不能再次邀请"}, {255, "系统错误"}, {128, "系统错误"},
      {0, "邀请已经成功发送，待刷手匹配任务"}, {1, "邀请已经成功发送，待刷手匹配任务"}, {127, "邀请已经成功发送，待刷手匹配任务"}};
  for (const auto& [result, text] : again) EXPECT_EQ(BuyAgainText(static_cast<uint8_t>(result)), text) << result;
}

TEST(ReferralRules, RewardCountsAreCappedAtHalfTheTotalWithoutOverflow) {
  auto cells = [](int32_t total, int32_t paid, int32_t published, int32_t taken) {
    protocol::ReferralRecord r;
    r.phone = "13912345678";
    r.qq = "10001";
    r.totalReward = total;
    r.rewardPaid = paid;
    r.tasksPublished = published;
    r.tasksTaken = taken;
    return RewardCells(r);
  };
  EXPECT_EQ(cells(10, 4, 7, 3), (std::vector<std::string>{"13912345678", "10001", "10", "4", "5", "3"}));
  EXPECT_EQ(cells(11, 0, 6, 5), (std::vector<std::string>{"13912345678", "10001", "11", "0", "5", "5"}));
  // 2 x count would wrap in 32 bits; large totals stay large, negatives print as negatives.
  EXPECT_EQ(cells(INT32_MAX, 0, INT32_MAX, 1 << 30)[4], "1073741823");
  // 1 << 30 is one above INT32_MAX / 2, so 2 * 1073741824 exceeds the total and the cap gives
  // 1073741823.
  EXPECT_EQ(cells(INT32_MAX, 0, INT32_MAX, 1 << 30)[5], "1073741823");
  EXPECT_EQ(cells(-10, -1, 3, 0)[3], "-1");
  // With total -10, any non-negative count passes 2 * count > total, so 3 shows as -10 / 2 = -5.
  EXPECT_EQ(cells(-10, -1, 3, 0)[4], "-5");
}

TEST(ReferralRules, IdCardMask) {
  EXPECT_EQ(MaskedIdCard("110101199003071234"), "11010119*******234");
  EXPECT_EQ(MaskedIdCard("110101900307123"), "11010190*******123");
  EXPECT_EQ(MaskedIdCard("12345"), "12345*******345");  // short: whole, then the stars and the last 3
  EXPECT_EQ(MaskedIdCard(""), "*******");
  // The 8 kept leading characters are 鹬鹬123456, so each two-byte GBK character counts as one.
  EXPECT_EQ(GbkToUtf8Lossy(MaskedIdCard(Utf8ToGbkLossy("鹬鹬") + "123456789012")), "鹬鹬123456*******012");
}

}  // namespace
}  // namespace yy::client
