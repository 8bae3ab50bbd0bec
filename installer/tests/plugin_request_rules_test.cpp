/*
 * Tests the pure rules behind the wizard's plug-in requests, with no window or process involved.
 * They cover splitting request text into fields at YY_FIELD_SEPARATOR and reading decimal
 * addresses. They also cover sorting a window placement into a display state and building the
 * extraction include and exclude lists from component scripts and check states. The fixed layout
 * of the records handed to plug-ins is checked too.
 */
#include "installer/plugin_request_rules.h"

#include <gtest/gtest.h>

#include "installer/plugin_api.h"

namespace installer {
namespace {

using Fields = std::vector<std::string>;

// In every case here, n separators give n+1 fields, and no field is dropped. So empty input is one
// empty field, and a lone separator is two.
TEST(PluginRequestRules, FieldsSplitAtTheSeparatorOnly) {
  const std::string sep = YY_FIELD_SEPARATOR;
  EXPECT_EQ(SplitRequestFields("abc"), Fields{"abc"});
  EXPECT_EQ(SplitRequestFields(""), Fields{""});
  EXPECT_EQ(SplitRequestFields("a" + sep + "b" + sep + "c"), (Fields{"a", "b", "c"}));
  EXPECT_EQ(SplitRequestFields("NO" + sep + "NO"), (Fields{"NO", "NO"}));
  EXPECT_EQ(SplitRequestFields(sep), (Fields{"", ""}));
  // A lone "$" or a "，" without "$" is text.
  EXPECT_EQ(SplitRequestFields("a$b\xA3\xAC" "c"), Fields{"a$b\xA3\xAC" "c"});
  EXPECT_EQ(SplitRequestFields("\xB1\xB8$"), Fields{"\xB1\xB8$"});
}

// Only unsigned decimal digits are accepted, with surrounding spaces allowed. Empty text, a sign,
// a hex prefix, inner spaces, trailing letters and anything above UINTPTR_MAX all give nullopt.
TEST(PluginRequestRules, DecimalAddresses) {
  const struct {
    const char* text;
    std::optional<uintptr_t> value;
  } cases[] = {
      {"0", 0},          {"4198400", 4198400}, {" 17 ", 17},           {"", std::nullopt}, {"-1", std::nullopt},
      {"0x10", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimalAddress(c.text), c.value) << c.text;
  const std::string max = std::to_string(UINTPTR_MAX);
  EXPECT_EQ(ParseDecimalAddress(max), UINTPTR_MAX);
  EXPECT_EQ(ParseDecimalAddress(max + "0"), std::nullopt);
  std::string over = max;
  // UINTPTR_MAX ends in 5 on both 32- and 64-bit builds, so raising its last digit gives a valid
  // digit string exactly one above the maximum.
  over.back() = char(over.back() + 1);
  EXPECT_EQ(ParseDecimalAddress(over), std::nullopt);
}

TEST(PluginRequestRules, DisplayStates) {
  // The at helper builds a placement from a window rectangle and flags, against a fixed 1024x768
  // monitor whose work area is 30 pixels shorter.
  const ScreenRect monitor{0, 0, 1024, 768}, work{0, 0, 1024, 738};
  const auto at = [&](ScreenRect w, bool minimised = false, bool maximised = false) {
    return PlacementState({minimised, maximised, w, work, monitor});
  };
  // Width 503 and height 363 leave 521 and 375 spare pixels, so the exact centre is 260.5 by
  // 187.5. Offsets 260 and 261 both pass, while 262 does not.
  EXPECT_EQ(at({260, 187, 763, 550}), kDisplayCentred);  // (1024-503)/2, (738-363)/2
  EXPECT_EQ(at({261, 188, 764, 551}), kDisplayCentred);  // one pixel off
  EXPECT_EQ(at({262, 187, 765, 550}), kDisplayNormal);
  EXPECT_EQ(at({10, 10, 513, 373}), kDisplayNormal);
  EXPECT_EQ(at({10, 10, 513, 373}, true), kDisplayMinimised);
  // Minimised wins even when the maximised flag is also set.
  EXPECT_EQ(at({260, 187, 763, 550}, true, true), kDisplayMinimised);
  EXPECT_EQ(at({10, 10, 513, 373}, false, true), kDisplayFullScreen);
  EXPECT_EQ(at({-4, -4, 1028, 772}), kDisplayFullScreen);
  // A window matching only the work area does not cover the monitor, so it is not full screen; its
  // zero margins make it centred.
  EXPECT_EQ(at({0, 0, 1024, 738}), kDisplayCentred);  // the work area, not the monitor
}

// The check states line up with the components after the first, so {true, true} covers a and b,
// and the first component's directive never shows up. A [真] directive applies when its component
// is checked and a [假] one when it is unchecked. A matching directive replaces both lists rather
// than adding to them. A component with no check state counts as checked.
TEST(PluginRequestRules, ExtractionListsFollowTheChecks) {
  std::vector<Component> comps(3);
  comps[0].name = "Treelists";
  comps[0].install = {"removezip(never)"};
  comps[1].name = "a";
  comps[1].install = {"[假]removezip(bin\\2.wav, bin\\3.wav)", "[真]assignzip(bin)"};
  comps[2].name = "b";
  comps[2].install = {"[假]removezip(docs)"};
  auto lists = ScriptExtractionLists(comps, {true, true});
  EXPECT_TRUE(lists.exclude.empty());
  EXPECT_EQ(lists.include, std::vector<std::string>{"bin"});
  lists = ScriptExtractionLists(comps, {false, true});
  EXPECT_EQ(lists.exclude, (std::vector<std::string>{"bin\\2.wav", "bin\\3.wav"}));
  EXPECT_TRUE(lists.include.empty());
  lists = ScriptExtractionLists(comps, {false, false});  // the later list wins
  EXPECT_EQ(lists.exclude, std::vector<std::string>{"docs"});
  lists = ScriptExtractionLists(comps, {false});  // missing: checked
  EXPECT_EQ(lists.exclude, (std::vector<std::string>{"bin\\2.wav", "bin\\3.wav"}));
}

// Every record handed to plug-ins has a size that is a whole multiple of sizeof(void*), so the
// layout holds for 32- and 64-bit builds alike. work_folder at 18 pointers in a 19-pointer record
// is the last field.
TEST(PluginRequestRules, RecordsArePointerSizeFieldsOnly) {
  constexpr size_t p = sizeof(void*);
  static_assert(sizeof(yy_finish_option) == 5 * p);
  static_assert(sizeof(yy_finish_options) == 2 * p);
  static_assert(sizeof(yy_page_frame) == 3 * p);
  static_assert(sizeof(yy_page_frames) == 19 * p);
  static_assert(sizeof(yy_text_list) == 2 * p);
  EXPECT_EQ(offsetof(yy_page_frames, work_folder), 18 * p);
}

}  // namespace
}  // namespace installer
