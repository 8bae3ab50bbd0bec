/*
 * Checks the picture naming and path rules by exact expected strings. It covers stamps and
 * folders, product names from hostile and long account names, and phone wrapping. It also covers
 * plain-name validation, the channel boundary date, and calendar stepping across year ends and
 * leap days.
 */
#include "client/ui/pictures/picture_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace yy::client;

// Year, month, day, hour, minute and second, which give the stamp "20260304050607".
const LocalTime kNow{2026, 3, 4, 5, 6, 7};

TEST(PictureRules, FoldersAndNames) {
  EXPECT_EQ(DayText(kNow), "20260304");
  EXPECT_EQ(StampText(kNow), "20260304050607");
  EXPECT_EQ(TaskPictureFolder(kNow), "..\\pis\\20260304\\");
  EXPECT_EQ(IdentityPictureFolder(kNow), "..\\pic\\20260304\\");
  // First 6 characters, then the characters from the 15th on.
  EXPECT_EQ(ProductPictureName(kNow, "13800138000"), "20260304050607_138001.jpeg");
  // 18 characters: the first 6 "110101" plus those from the 15th on, "1234".
  EXPECT_EQ(ProductPictureName(kNow, "110101199001011234"), "20260304050607_1101011234.jpeg");
  // An empty account name leaves an empty suffix, and the name is still plain.
  EXPECT_EQ(ProductPictureName(kNow, ""), "20260304050607_.jpeg");
  EXPECT_EQ(ChatPictureName(kNow, 4321), "20260304050607_4321.jpg");
  // The ID number goes in unchanged, followed by the side digit 2.
  EXPECT_EQ(IdentityPictureName(kNow, "11010119900101123X", 2), "20260304050607_11010119900101123X2.jpg");
}

// Whatever the account name, the product picture gets a plain name (a name that is not plain is
// never captured): the cut name's characters other than ASCII letters, digits, '_' and '-' are
// written as the hex of their GBK bytes.
TEST(PictureRules, ProductPictureNamesAreAlwaysPlain) {
  struct Case {
    std::string accountName;
    std::string name;
  } const cases[] = {
      {"\xC9\xCC\xBC\xD2\xD0\xA1\xCD\xF5", "20260304050607_C9CCBCD2D0A1CDF5.jpeg"},  // 商家小王
      {"shop@mail", "20260304050607_shop40m.jpeg"},  // first 6 characters: "shop@m"
      {"a.b..c", "20260304050607_a2Eb2E2Ec.jpeg"},  // first 6 characters: "a.b..c"
      {"..\\x\\", "20260304050607_2E2E5Cx5C.jpeg"},
      {"tb_x-1", "20260304050607_tb_x-1.jpeg"},
      {"ab\x81", "20260304050607_ab81.jpeg"},  // a lead byte at the very end
  };
  for (const Case& c : cases) {
    const std::string name = ProductPictureName(kNow, c.accountName);
    EXPECT_EQ(name, c.name) << c.accountName;
    EXPECT_TRUE(IsPlainPictureName(name)) << name;
  }
  // A long Chinese name (6 + 34 characters kept, 160 hex digits) still fits the 100-character limit.
  std::string longName;
  // 48 two-byte characters: cut to 6 + 34 = 40 characters, of which only 20 fit the 80-character
  // room.
  for (int i = 0; i < 48; ++i) longName += "\xC9\xCC";
  const std::string name = ProductPictureName(kNow, longName);
  EXPECT_TRUE(IsPlainPictureName(name)) << name;
  // 15 for the stamp and '_', 80 hex digits, and 5 for ".jpeg".
  EXPECT_EQ(name.size(), 100u);
  EXPECT_EQ(name.substr(name.size() - 5), ".jpeg");
}

TEST(PictureRules, PhoneAsOne32BitNumber) {
  struct Case { const char* phone; uint32_t value; };
  // "4294967296" is 2^32 and wraps to 0; a mobile number keeps its value modulo 2^32 rather than
  // saturating.
  const Case cases[] = {
      {"", 0}, {"abc", 0}, {"12345", 12345}, {" 42x", 42},
      {"4294967295", 4294967295u}, {"4294967296", 0},
      {"13800138000", static_cast<uint32_t>(13800138000ull % 4294967296ull)},
  };
  for (const Case& c : cases) EXPECT_EQ(PhoneNumber32(c.phone), c.value) << c.phone;
  EXPECT_EQ(ReviewPictureName(kNow, "13800138000"), "20260304050607_" + std::to_string(13800138000ull % 4294967296ull) + ".jpg");
}

TEST(PictureRules, PlainNamesOnly) {
  // "201504110" is the shortest plain name: 8 digits and one more character.
  const char* good[] = {"20150411093005_138001.jpeg", "20260304050607_4321.jpg", "20260304050607_1101X2.jpg", "201504110"};
  const char* bad[] = {"", "2015041", "2015041a_x.jpg", "../../../../x.jpg", "20150411\\..\\x.jpg",
                       "20150411/x.jpg", "20150411..jpg", "20150411_a b.jpg", "20150411:x.jpg",
                       "20150411_\xD6\xD0.jpg", "20150411%s.jpg"};
  for (const char* name : good) EXPECT_TRUE(IsPlainPictureName(name)) << name;
  for (const char* name : bad) EXPECT_FALSE(IsPlainPictureName(name)) << name;
  // 101 digits is one over the length limit, even though every character is plain.
  EXPECT_FALSE(IsPlainPictureName(std::string(101, '1')));
  EXPECT_EQ(TaskPicturePath("20150411093005_1.jpg"), "..\\pis\\20150411\\20150411093005_1.jpg");
  EXPECT_EQ(TaskPicturePath("..\\evil.jpg"), "");
  EXPECT_EQ(DownloadPlaceholderPath("20150411093005_1.jpg"), "..\\pis\\20150411\\bk800x600.png");
}

TEST(PictureRules, OldPicturesComeFromTheMainServer) {
  // The boundary day itself is still on the main channel.
  EXPECT_TRUE(DownloadOnMainChannel("20150411235959_1.jpg"));
  EXPECT_TRUE(DownloadOnMainChannel("20141231000000_1.jpg"));
  EXPECT_FALSE(DownloadOnMainChannel("20150412000000_1.jpg"));
  EXPECT_FALSE(DownloadOnMainChannel("20260101000000_1.jpg"));
}

TEST(PictureRules, AddSecondsAcrossTheCalendar) {
  // Across a year end, then into 2028's leap day, then back from March 1 of 2027, which is not a
  // leap year.
  EXPECT_EQ(StampText(AddSeconds({2026, 12, 31, 23, 59, 59}, 1)), "20270101000000");
  EXPECT_EQ(StampText(AddSeconds({2028, 2, 28, 23, 59, 59}, 1)), "20280229000000");
  EXPECT_EQ(StampText(AddSeconds({2027, 3, 1, 0, 0, 0}, -1)), "20270228235959");
  EXPECT_EQ(StampText(AddSeconds(kNow, 0)), "20260304050607");
}

TEST(PictureRules, SizeLimitsAreInclusive) {
  EXPECT_EQ(kMaxCaptureBytes, 512000u);
  EXPECT_EQ(kMaxReviewPictureBytes, 1048575u);
}

}  // namespace
