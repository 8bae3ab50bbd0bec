/*
 * Tests the province mask: the code-to-province table, reading and writing masks and their round
 * trip, select-all and the any-chosen rule, and the requirement label.
 */
#include "client/ui/address/province_mask.h"

#include <gtest/gtest.h>

namespace {

using namespace yy::client;

const std::string kAll(33, '0');
// kNone has '1' at every real code and '0' at positions 5 and 6 (indices 4 and 5), which is what
// MaskFromChoice writes for an empty choice.
const std::string kNone = "111100111111111111111111111111111";

TEST(ProvinceMask, CodesAndProvinces) {
  EXPECT_STREQ(ProvinceOfCode(1), "北京");
  EXPECT_STREQ(ProvinceOfCode(4), "重庆");
  EXPECT_STREQ(ProvinceOfCode(5), "");
  EXPECT_STREQ(ProvinceOfCode(7), "江苏");
  EXPECT_STREQ(ProvinceOfCode(24), "海南");
  EXPECT_STREQ(ProvinceOfCode(33), "西藏");
  EXPECT_STREQ(ProvinceOfCode(34), "");
  EXPECT_STREQ(ProvinceOfCode(0), "");
}

TEST(ProvinceMask, ReadAndWrite) {
  for (bool b : ChoiceFromMask("")) EXPECT_TRUE(b);
  for (bool b : ChoiceFromMask("0000")) EXPECT_TRUE(b);  // a short mask reads as allowed
  ProvinceChoice none = ChoiceFromMask(kNone);
  // The unused codes read '0' and therefore selected, yet AnyProvinceChosen still reports nothing
  // chosen.
  EXPECT_TRUE(none[4] && none[5]);
  EXPECT_FALSE(AnyProvinceChosen(none));
  EXPECT_EQ(MaskFromChoice(none), kNone);
  EXPECT_EQ(MaskFromChoice(ChoiceFromMask("")), kAll);
  // This mask has '0' at indices 4 and 5, so writing it back reproduces it exactly.
  const std::string some = "010000101000000000000000000000011";
  EXPECT_EQ(MaskFromChoice(ChoiceFromMask(some)), some);
  // Unused codes are always written allowed, whatever the option holds.
  ProvinceChoice odd = ChoiceFromMask(kAll);
  // Clearing the unused codes cannot add a '1', because MaskFromChoice skips them.
  odd[4] = odd[5] = false;
  EXPECT_EQ(MaskFromChoice(odd), kAll);
}

TEST(ProvinceMask, SelectAllLeavesTheUnusedCodesAlone) {
  ProvinceChoice choice = ChoiceFromMask(kAll);
  SelectAll(choice, false);
  EXPECT_TRUE(choice[4] && choice[5]);
  EXPECT_FALSE(AnyProvinceChosen(choice));
  EXPECT_EQ(MaskFromChoice(choice), kNone);
  SelectAll(choice, true);
  EXPECT_EQ(MaskFromChoice(choice), kAll);
  // Only the unused codes selected is still nothing chosen.
  ProvinceChoice onlyUnused{};
  onlyUnused[4] = onlyUnused[5] = true;
  EXPECT_FALSE(AnyProvinceChosen(onlyUnused));
  onlyUnused[32] = true;
  EXPECT_TRUE(AnyProvinceChosen(onlyUnused));
}

TEST(ProvinceMask, RequirementText) {
  EXPECT_STREQ(RegionRequirementText(""), "无要求");
  EXPECT_STREQ(RegionRequirementText(kAll), "无要求");
  // The '1's at indices 4 and 5 are unused codes and every later position is past the end, so
  // nothing is restricted.
  EXPECT_STREQ(RegionRequirementText("000011"), "无要求");  // short, and 5/6 do not count
  EXPECT_STREQ(RegionRequirementText(kNone), "有要求");
  // Code 1 is not allowed, and that alone makes a requirement.
  EXPECT_STREQ(RegionRequirementText("1"), "有要求");
}

}  // namespace
