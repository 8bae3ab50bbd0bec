#include "client/ui/common/form_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace yy::client;

TEST(FormValues, ParseCents) {
  struct Case {
    const char* text;
    std::optional<Cents> cents;
  } const cases[] = {
      {"12", 1200},     {"12.5", 1250},         {"12.50", 1250},      {"0.01", 1},
      {".5", 50},       {"7.", 700},            {"000012.30", 1230},  {"999999999999.99", 99999999999999},
      {"", {}},         {".", {}},              {"12.345", {}},       {"-1", {}},
      {"+1", {}},       {" 1", {}},             {"1 ", {}},           {"1e9", {}},
      {"0x10", {}},     {"nan", {}},            {"inf", {}},          {"1,5", {}},
      {"1.2.3", {}},    {"1000000000000", {}},  {"１2", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCents(c.text), c.cents) << c.text;
}

// What an amount edit holds, read by every money form: blanks around the amount do not matter,
// blank text is 0 (the range checks refuse it), anything else that is not a plain amount is refused.
TEST(FormValues, ReadAmount) {
  struct Case {
    const char* text;
    std::optional<Cents> cents;
  } const cases[] = {
      {"100", 10000}, {"100 ", 10000}, {" 100", 10000}, {"\t12.5\r\n", 1250}, {"", 0},      {"   ", 0},
      {"100元", {}},  {"1 00", {}},     {"abc", {}},     {"1.234", {}},          {"-1", {}},   {"1e9", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAmount(c.text), c.cents) << c.text;
}

TEST(FormValues, CentsFromYuanAndFormat) {
  EXPECT_EQ(CentsFromYuan(0.1 + 0.2), 30);
  EXPECT_EQ(CentsFromYuan(19.995), 2000);
  EXPECT_EQ(CentsFromYuan(-0.05), -5);
  EXPECT_EQ(CentsFromYuan(std::nan("")), std::nullopt);
  EXPECT_EQ(CentsFromYuan(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(CentsFromYuan(2e12), std::nullopt);
  EXPECT_EQ(FormatCents(1250), "12.50");
  EXPECT_EQ(FormatCents(0), "0.00");
  EXPECT_EQ(FormatCents(-5), "-0.05");
  EXPECT_EQ(FormatCents(std::numeric_limits<Cents>::min()), "-92233720368547758.08");
  EXPECT_EQ(FormatYuan(3.5), "3.50");
  EXPECT_EQ(FormatYuan(std::nan("")), "0.00");
  EXPECT_DOUBLE_EQ(YuanFromCents(1999), 19.99);
}

TEST(FormValues, LeadingInt) {
  struct Case {
    const char* text;
    int32_t value;
  } const cases[] = {
      {"12x", 12},           {"", 0},                     {"abc", 0},       {"  42", 42},
      {"-7", -7},            {"+8", 8},                   {"2147483647", 2147483647},
      {"2147483648", 2147483647},  {"99999999999", 2147483647},  {"-2147483648", INT32_MIN},
      {"-99999999999", INT32_MIN}, {"007", 7},              {"1 2", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
}

// GBK bytes of a few names: 玥 = AB 68 (trail byte is ASCII 'h'), 张 = D5 C5, 三 = C8 FD.
const std::string kYue = "\xAB\x68";
const std::string kZhang = "\xD5\xC5";
const std::string kSan = "\xC8\xFD";

TEST(FormValues, GbkSlicing) {
  const std::string mixed = "a" + kYue + "b" + kZhang;  // 4 characters, 6 bytes
  EXPECT_EQ(GbkCharCount(mixed), 4u);
  EXPECT_EQ(GbkCharCount(""), 0u);
  EXPECT_EQ(GbkCharCount("\x81"), 1u);  // a lone lead byte at the end
  EXPECT_EQ(GbkFirstChars(mixed, 2), "a" + kYue);
  EXPECT_EQ(GbkFirstChars(mixed, 0), "");
  EXPECT_EQ(GbkFirstChars(mixed, 99), mixed);
  EXPECT_EQ(GbkLastChars(mixed, 1), kZhang);
  EXPECT_EQ(GbkLastChars(mixed, 3), kYue + "b" + kZhang);  // 'h' is not taken for a character
  EXPECT_EQ(GbkLastChars(kYue, 1), kYue);
  EXPECT_EQ(GbkLastChars("", 3), "");
  EXPECT_EQ(GbkLastChars(mixed, 99), mixed);
  EXPECT_EQ(GbkFirstCharsView(mixed, 2), "a" + kYue);
  EXPECT_EQ(GbkLastCharsView(mixed, 3), kYue + "b" + kZhang);
  EXPECT_EQ(GbkLastCharsView("\x81", 1), "\x81");
  EXPECT_EQ(GbkFirstCharsView("ab\x81", 3), "ab\x81");
}

TEST(FormValues, GbkMask) {
  struct Case {
    std::string text;
    size_t head, tail;
    std::string masked;
  } const cases[] = {
      {"110101199001011234", 8, 3, "11010119*******234"},
      {"12345678901", 8, 3, "12345678*******901"},  // 11 characters: all of them, masked between
      {"1234567890", 8, 3, "12345678*******890"},
      {"1234", 8, 3, "1234*******234"},              // shorter than the head: whole, then the last 3
      {"12", 8, 3, "12*******12"},
      {"", 8, 3, "*******"},
      {"tb" + kYue + kZhang + "x", 8, 3, "tb" + kYue + kZhang + "x*******" + kYue + kZhang + "x"},
      {"abcdefg" + kYue + "xyz" + kYue, 8, 3, "abcdefg" + kYue + "*******yz" + kYue},
      {kZhang + kSan, 1, 1, kZhang + "*******" + kSan},
      {kZhang + kSan + kYue, 1, 1, kZhang + "*******" + kYue},
      {kZhang, 1, 1, kZhang + "*******" + kZhang},
  };
  std::string reused = "left over";  // written into row after row
  for (const Case& c : cases) {
    EXPECT_EQ(GbkMask(c.text, c.head, c.tail, "*******"), c.masked) << c.text;
    GbkMaskInto(c.text, c.head, c.tail, "*******", reused);
    EXPECT_EQ(reused, c.masked) << c.text;
  }
}

}  // namespace
