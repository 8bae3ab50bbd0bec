/*
 * Tests that verb names compare as shown on screen. The comparison ignores an access-key
 * ampersand, a trailing "(&K)" in either bracket width, outer spaces and letter case. "&&" stays a
 * literal ampersand, and an empty wanted name never matches. Display names drop those marks, and
 * percentages clamp to 0..100.
 */
#include "installer/taskbar_rules.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(TaskbarRules, VerbNamesMatchAsDisplayed) {
  struct Case {
    const char* verb;
    const char* wanted;
    bool match;
  } cases[] = {
      {"锁定到任务栏(&K)", "锁定到任务栏(&K)", true},
      {"锁定到任务栏(&K)", "锁定到任务栏", true},
      {"锁定到任务栏（&K）", "锁定到任务栏", true},
      {"Pin to Tas&kbar", "Pin to Taskbar", true},
      {"pin to taskbar", "Pin to Tas&kbar", true},
      {"Unpin from Tas&kbar", "Pin to Taskbar", false},
      {"从任务栏脱离(&K)", "锁定到任务栏(&K)", false},
      {"Save && Exit", "Save && Exit", true},
      {"Save && Exit", "Save Exit", false},
      {"  Open  ", "&Open", true},
      {"Open", "", false},
      {"", "", false},
      {"(&K)", "", false},
      {"锁定到任务栏(&K", "锁定到任务栏(K", true},
  };
  // The streamed pair names the failing case.
  for (const Case& c : cases) EXPECT_EQ(VerbNameMatches(c.verb, c.wanted), c.match) << c.verb << " / " << c.wanted;
}

TEST(TaskbarRules, DisplayNameAndPercent) {
  EXPECT_EQ(VerbDisplayName("&Open"), "Open");
  EXPECT_EQ(VerbDisplayName("锁定到任务栏(&K)"), "锁定到任务栏");
  // A lone trailing ampersand is dropped too.
  EXPECT_EQ(VerbDisplayName("A&"), "A");
  // Out-of-range values clamp: -5 gives 0, 250 gives 100.
  EXPECT_EQ(TaskbarPercent(-5), 0);
  EXPECT_EQ(TaskbarPercent(42), 42);
  EXPECT_EQ(TaskbarPercent(250), 100);
}

}  // namespace
}  // namespace installer
