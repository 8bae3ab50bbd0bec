// Pure rules behind the wizard's plug-in requests: splitting text arguments, reading routine
// addresses written as decimal text, the window's display state for notification 1004, and the
// extraction lists the component scripts give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/config.h"

namespace installer {

// Fields of a GBK text argument, separated by "$，". '$' is never a GBK trail byte, so a byte
// search cannot split a character.
std::vector<std::string> SplitRequestFields(std::string_view gbk);

// A decimal address ("4198400"): digits only (surrounding spaces allowed), no overflow.
std::optional<uintptr_t> ParseDecimalAddress(std::string_view text);

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct Placement {
  bool minimised = false, maximised = false;
  ScreenRect window, workArea, monitor;
};
enum DisplayState { kDisplayNormal = 0, kDisplayCentred = 1, kDisplayMinimised = 2, kDisplayFullScreen = 3 };
// Minimised wins; then maximised or covering the whole monitor is full screen; then a window
// whose centre lies within one pixel of the work area's centre is centred.
DisplayState PlacementState(const Placement& p);

// The extraction lists the components' Install scripts name with the given check states (one
// per component other than Treelists, in order; missing ones count as checked). As in the
// install, a later list replaces an earlier one.
struct ExtractionLists {
  std::vector<std::string> exclude, include;
};
ExtractionLists ScriptExtractionLists(const std::vector<Component>& components, const std::vector<bool>& checked);

}  // namespace installer
