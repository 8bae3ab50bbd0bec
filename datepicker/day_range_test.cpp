/*
 * Checks EarliestChoosable at a fixed now: whole days of 86400 s are subtracted, negative counts
 * act as 0, and the result is raised to kEarliestChoosable but never above now.
 */
#include "datepicker/day_range.h"

#include <gtest/gtest.h>

#include <climits>

namespace yy::daypick {
namespace {

TEST(EarliestChoosable, CountsWholeDaysOfSecondsBack) {
  const std::int64_t now = 1765700000;  // 2025-12-14 08:13:20 UTC
  struct Case {
    int daysBack;
    std::int64_t expected;
  };
  // Worked: 20436 * 86400 = 1765670400 leaves 29600, below 86400, so the floor applies; 20000 days
  // leaves 37700000, above it.
  const Case cases[] = {
      {30, now - 30 * kSecondsPerDay},
      {1, now - kSecondsPerDay},
      {0, now},
      {-1, now},                                 // a negative count offers only today
      {INT_MIN, now},
      {INT_MAX, kEarliestChoosable},             // never before 1970-01-02
      {20436, kEarliestChoosable},               // 20436 days back from now lands before it
      {20000, now - 20000 * kSecondsPerDay},
  };
  for (const Case& c : cases) EXPECT_EQ(EarliestChoosable(now, c.daysBack), c.expected) << c.daysBack;
}

TEST(EarliestChoosable, NeverAfterNowEvenWithAClockBefore1970) {
  // 1000 minus 30 days is below the floor, but the floor 86400 exceeds now, so now is returned;
  // likewise -5 stays -5.
  EXPECT_EQ(EarliestChoosable(1000, 30), 1000);
  EXPECT_EQ(EarliestChoosable(-5, 0), -5);
  EXPECT_EQ(EarliestChoosable(kEarliestChoosable + 10, 5), kEarliestChoosable);
}

}  // namespace
}  // namespace yy::daypick
