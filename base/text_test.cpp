#include "base/text.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
  const char* utf8;
  const char* gbk;
};

// GBK bytes written by hand from the code page table, not produced by the converter.
const Sample kSamples[] = {
    {"", ""},
    {"ok 123", "ok 123"},
    {"商家-登陆", "\xC9\xCC\xBC\xD2-\xB5\xC7\xC2\xBD"},
    {"发布成功", "\xB7\xA2\xB2\xBC\xB3\xC9\xB9\xA6"},
    {"鹬鹬", "\xF0\xD6\xF0\xD6"},
    {"\xE2\x82\xAC", "\x80"},  // euro sign: code page 936's single-byte 0x80
};

TEST(Text, GbkAndUtf8RoundTrip) {
  for (const Sample& s : kSamples) {
    EXPECT_EQ(yy::Utf8ToGbk(s.utf8), std::string(s.gbk)) << s.utf8;
    EXPECT_EQ(yy::GbkToUtf8(s.gbk), std::string(s.utf8)) << s.utf8;
  }
}

TEST(Text, InvalidInputIsRefusedByStrictForms) {
  const std::string badGbk[] = {
      "\xC9",                // lead byte cut off at the end
      "ab\xC9",              // same, after text
      "\xFF\xFF",            // 0xFF is never a lead byte
  };
  for (const std::string& gbk : badGbk) EXPECT_EQ(yy::GbkToUtf8(gbk), std::nullopt);

  const std::string badUtf8[] = {
      "\xE5\x95",            // truncated three-byte sequence
      "\xC0\xAF",            // overlong '/'
      "\xFF",                // never valid
      "\xF0\x9F\x98\x80",    // valid UTF-8, but no GBK character for an emoji
  };
  for (const std::string& utf8 : badUtf8) EXPECT_EQ(yy::Utf8ToGbk(utf8), std::nullopt);
}

// The exact stand-in for a bad sequence differs between iconv and Windows (which maps 0xFF to a
// private-use character); what matters is that the good characters around it survive.
TEST(Text, LossyFormsKeepTheGoodParts) {
  const std::string utf8 = yy::GbkToUtf8Lossy("\xC9\xCC\xFF\xBC\xD2");
  EXPECT_EQ(utf8.substr(0, 3), "商");
  EXPECT_EQ(utf8.substr(utf8.size() - 3), "家");
  EXPECT_GT(utf8.size(), 6u);

  const std::string gbk = yy::Utf8ToGbkLossy("a\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(gbk.find_first_not_of('?', 1), gbk.size() - 1) << gbk;
  EXPECT_EQ(gbk.front(), 'a');
  EXPECT_EQ(gbk.back(), 'b');
  EXPECT_EQ(yy::GbkToUtf8Lossy(""), "");
}

#ifdef _WIN32
TEST(Text, GbkAndWide) {
  EXPECT_EQ(yy::GbkToWide("\xC9\xCC\xBC\xD2-\xB5\xC7\xC2\xBD"), std::wstring(L"\u5546\u5bb6-\u767b\u9646"));
  EXPECT_EQ(yy::WideToGbk(L"\u53d1\u5e03\u6210\u529f"), std::string("\xB7\xA2\xB2\xBC\xB3\xC9\xB9\xA6"));
  EXPECT_EQ(yy::WideToGbk(L"\U0001F600"), std::nullopt);
  EXPECT_EQ(yy::GbkToWide("\xC9"), std::nullopt);
  EXPECT_EQ(yy::Utf8ToWide("\xC0\xAF"), std::nullopt);
  EXPECT_EQ(yy::WideToUtf8(std::wstring(1, wchar_t(0xD800))), std::nullopt);  // lone surrogate
}
#endif

}  // namespace
