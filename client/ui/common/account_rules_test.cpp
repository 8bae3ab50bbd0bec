/*
 * Table-driven tests pin the account checks: login name shapes, GBK password length counted in
 * characters, phone and QQ digit counts, and the credit rank boundaries through the label text.
 */
#include "client/ui/common/account_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace yy::client;

TEST(AccountRules, LoginName) {
  struct Case {
    const char* name;
    bool valid;
  } const cases[] = {
      {"13812345678", true},         {"23812345678", false},  // 11 digits must start with 1
      {"123456789012345", true},     {"123456789012345678", true},
      {"12345678901234567X", false}, {"1381234567", false},   {"138123456789", false},
      {"", false},                   {"1381234567a", false},  {"１3812345678", false},  // full-width digit
  };
  // The name is streamed on failure so that a failing row identifies itself.
  for (const Case& c : cases) EXPECT_EQ(IsValidLoginName(c.name), c.valid) << c.name;
}

TEST(AccountRules, PasswordLength) {
  // Plain ASCII lengths bracket the 6 to 16 range from both sides.
  for (size_t n : {0u, 5u, 17u, 30u}) EXPECT_FALSE(IsValidPasswordLength(std::string(n, 'a'))) << n;
  for (size_t n : {6u, 10u, 16u}) EXPECT_TRUE(IsValidPasswordLength(std::string(n, 'a'))) << n;
  const std::string kou = "\xBF\xDA";  // 口: one character, two bytes
  std::string chinese;
  for (int i = 0; i < 16; ++i) chinese += kou;
  EXPECT_TRUE(IsValidPasswordLength(chinese));         // 16 characters, 32 bytes
  EXPECT_FALSE(IsValidPasswordLength(chinese + kou));  // 17 characters
  EXPECT_TRUE(IsValidPasswordLength("abc" + kou + kou + kou));
  // Five two-byte characters are 10 bytes but only 5 characters, so a byte count would wrongly
  // accept them.
  EXPECT_FALSE(IsValidPasswordLength(kou + kou + kou + kou + kou));
}

TEST(AccountRules, Phone) {
  struct Case {
    const char* phone;
    bool valid;
  } const cases[] = {
      {"13812345678", true}, {"1381234567", false}, {"138123456789", false},
      {"23812345678", false}, {"1381234567x", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidPhone(c.phone), c.valid) << c.phone;
}

TEST(AccountRules, Qq) {
  struct Case {
    const char* qq;
    bool valid;
  } const cases[] = {
      {"1234", false}, {"12345", true}, {"1234567890123", true}, {"12345678901234", false},
      {"12345a", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidQq(c.qq), c.valid) << c.qq;
}

// Each pair of rows straddles a table bound, one row at the bound and one just past it. The int32
// extremes check the first rank below and an empty name above the VIP point.
TEST(AccountRules, CreditRankEdges) {
  struct Case {
    int32_t points;
    const char* label;
  } const cases[] = {
      {-5, "新手(-5)"},  // credit points are signed
      {3, "新手(3)"},
      {4, "一心(4)"},
      {10, "一心(10)"},
      {11, "二心(11)"},
      {250, "五心(250)"},
      {251, "一钻(251)"},
      {10001, "一蓝冠(10001)"},
      {500001, "一黄冠(500001)"},
      {20000000, "五黄冠(20000000)"},
      {20000001, "VIP(20000001)"},
      {20000002, "(20000002)"},
      {INT32_MIN, "新手(-2147483648)"},
      {INT32_MAX, "(2147483647)"},
  };
  // Comparing the whole label also checks that points keep their sign and all their digits.
  for (const Case& c : cases) EXPECT_EQ(CreditRankLabel(c.points), c.label) << c.points;
}

}  // namespace
