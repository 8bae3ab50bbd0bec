/*
 * Pure helpers for the wizard's plug-in requests; none touches a window, so each result depends
 * only on its arguments.
 */
#include "installer/plugin_request_rules.h"

#include <cstdlib>

namespace installer {

// At least one field always comes back: text without a separator gives itself, empty text gives
// one empty field, and a trailing separator adds a final empty field.
std::vector<std::string> SplitRequestFields(std::string_view gbk) {
  constexpr std::string_view kSeparator = "$\xA3\xAC";
  std::vector<std::string> fields;
  for (;;) {
    const size_t at = gbk.find(kSeparator);
    fields.emplace_back(gbk.substr(0, at));
    if (at == std::string_view::npos) return fields;
    gbk.remove_prefix(at + kSeparator.size());
  }
}

std::optional<uintptr_t> ParseDecimalAddress(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Twenty digits cover any 64-bit value, so longer text is refused before the loop.
  if (text.empty() || text.size() > 20) return std::nullopt;
  uintptr_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uintptr_t digit = uintptr_t(c - '0');
    // Rejects the digit when value * 10 + digit would pass UINTPTR_MAX, a test that cannot
    // overflow itself.
    if (value > (UINTPTR_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

DisplayState PlacementState(const Placement& p) {
  if (p.minimised) return kDisplayMinimised;
  const ScreenRect& w = p.window;
  const ScreenRect& m = p.monitor;
  if (p.maximised || (w.left <= m.left && w.top <= m.top && w.right >= m.right && w.bottom >= m.bottom))
    return kDisplayFullScreen;
  // Doubled centres keep odd sizes exact.
  const ScreenRect& a = p.workArea;
  // dx is twice the horizontal gap between centres, so |dx| <= 2 means within one pixel: work area
  // 0..1920 and window 460..1461 give 1921 - 1920 = 1, centred.
  const long dx = long(w.left) + w.right - (long(a.left) + a.right);
  const long dy = long(w.top) + w.bottom - (long(a.top) + a.bottom);
  return std::labs(dx) <= 2 && std::labs(dy) <= 2 ? kDisplayCentred : kDisplayNormal;
}

ExtractionLists ScriptExtractionLists(const std::vector<Component>& components, const std::vector<bool>& checked) {
  ExtractionLists lists;
  size_t index = 0;
  for (const Component& c : components) {
    // Treelists takes no check state, so index counts only the other components.
    if (c.name == "Treelists") continue;
    const bool on = index < checked.size() ? checked[index] : true;
    ++index;
    for (const std::string& line : c.install) {
      const ScriptEffect e = InterpretLine(line, on);
      // Each matching line replaces the list wholesale, so the last one across all components
      // wins.
      if (e.kind == ScriptEffect::kRemoveZip) lists.exclude = e.items;
      if (e.kind == ScriptEffect::kAssignZip) lists.include = e.items;
    }
  }
  return lists;
}

}  // namespace installer
