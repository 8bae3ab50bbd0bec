/*
 * Turns shell menu texts into the words a user reads so two of them can be compared, and clamps a
 * progress position for the taskbar.
 */
#include "installer/taskbar_rules.h"

#include <cctype>

namespace installer {
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Drops "(&X)" or "（&X）" at the end, X being one ASCII character.
std::string_view DropBracketedAccelerator(std::string_view s) {
  s = Trim(s);
  for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"(", ")"}, {"（", "）"}}) {
    if (!EndsWith(s, close)) continue;
    const size_t inner = s.size() - close.size();
    // Needs "&", one character and the opening bracket before the closing one: for "锁定到任务栏(&K)"
    // inner is the index of ")", s[inner-2] is "&", and the cut before "(" leaves "锁定到任务栏".
    if (inner < open.size() + 2 || s[inner - 2] != '&') continue;
    if (s.substr(inner - 2 - open.size(), open.size()) != open) continue;
    return Trim(s.substr(0, inner - 2 - open.size()));
  }
  return s;
}

}  // namespace

std::string VerbDisplayName(std::string_view menuName) {
  const std::string_view s = DropBracketedAccelerator(menuName);
  std::string out;
  // A lone "&" is dropped, "&&" becomes one "&" with the second skipped, and an "&" at the very
  // end is dropped too.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return std::string(Trim(out));
}

bool VerbNameMatches(std::string_view verbName, std::string_view wanted) {
  const std::string a = VerbDisplayName(verbName), b = VerbDisplayName(wanted);
  // Lengths are compared first, so texts of different length end before the loop; each byte is
  // lowered on its own, so only ASCII letters fold case.
  if (b.empty() || a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int TaskbarPercent(int position) { return position < 0 ? 0 : position > 100 ? 100 : position; }

}  // namespace installer
