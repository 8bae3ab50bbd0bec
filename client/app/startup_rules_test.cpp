/*
 * Checks the exact-match update rule and the upper-case, hyphenated address format.
 */
#include "client/app/startup_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace yy::client;

TEST(StartupRules, UpdateModeOnlyForTheExactWord) {
  EXPECT_TRUE(StartsInUpdateMode("update"));
  for (const char* tail : {"", "update ", " update", "UPDATE", "Update", "update x", "\"update\""})
    EXPECT_FALSE(StartsInUpdateMode(tail)) << '[' << tail << ']';
}

TEST(StartupRules, AdapterAddressIsUpperCaseWithDashes) {
  // Mixed-case hex bytes check that the output is upper-case; 0x00 and 0x09 check the zero
  // padding.
  const uint8_t address[6] = {0x00, 0x1a, 0x2B, 0xc3, 0xff, 0x09};
  EXPECT_EQ(FormatAdapterAddress(address), "00-1A-2B-C3-FF-09");
}

}  // namespace
