/*
 * Checks server-given update file names, derives backup names and builds the waiting label. All of
 * these work on GBK byte strings except the label. Each walk over a path treats a byte from 0x81
 * to 0xFE as the lead of a two-byte character and skips its trail. As a result, a trail byte equal
 * to '\\' or '/' never splits a path, and IsSafeUpdateName checks only single-byte characters
 * against its forbidden set.
 */
#include "client/ui/update/update_rules.h"

#include <array>
#include <cctype>
#include <vector>

namespace yy::client {
namespace {

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Splits at '\\' and '/' that are real separators, not the trail byte of a double-byte character.
// Returns false when a double-byte character is cut off at the end.
bool SplitGbkPath(std::string_view path, std::vector<std::string_view>* parts) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsGbkLead(c)) {
      // A lead byte in the last position is a cut-off character, so the whole name is refused.
      if (i + 1 >= path.size()) return false;
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') {
      parts->push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  // A leading or trailing separator leaves an empty first or last part, which IsSafeUpdateName
  // refuses: "\\Windows\\x.exe" starts with an empty part.
  parts->push_back(path.substr(start));
  return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension.
bool IsDeviceName(std::string_view part) {
  // Only the text before the first dot counts, with trailing blanks dropped, so "nul.txt" is
  // checked as "nul".
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualsIgnoreCase(stem, device)) return true;
  }
  if (stem.size() == 4 && (EqualsIgnoreCase(stem.substr(0, 3), "COM") || EqualsIgnoreCase(stem.substr(0, 3), "LPT")))
    return stem[3] >= '1' && stem[3] <= '9';
  return false;
}

}  // namespace

bool IsSafeUpdateName(std::string_view name) {
  std::vector<std::string_view> parts;
  if (name.empty() || !SplitGbkPath(name, &parts)) return false;
  for (std::string_view part : parts) {
    if (part.empty() || part == "." || part == "..") return false;
    if (part.back() == '.' || part.back() == ' ') return false;
    if (IsDeviceName(part)) return false;
    for (size_t i = 0; i < part.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(part[i]);
      if (IsGbkLead(c)) {
        ++i;
        continue;
      }
      if (c < 0x20 || c == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
        return false;
    }
  }
  return true;
}

std::string BackupPathFor(std::string_view target) {
  // Where each character of the last part of the path starts.
  std::vector<size_t> starts;
  for (size_t i = 0; i < target.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    if (c == '\\' || c == '/') {
      starts.clear();
      continue;
    }
    // Single bytes are recorded as characters and each lead byte's trail is skipped. For
    // "c:\\a\\b.exe" the starts are b . e x e, so the cut falls at the '.'.
    starts.push_back(i);
    if (IsGbkLead(c) && i + 1 < target.size()) ++i;
  }
  std::string out(target);
  if (starts.size() > 4) out.resize(starts[starts.size() - 4]);
  out += ".del";
  // Cutting "x.del" leaves "x", and adding ".del" gives the same name again (compared ignoring
  // case), so ".del" is appended to the whole target instead.
  if (EqualsIgnoreCase(out, target)) out = std::string(target) + ".del";
  return out;
}

std::string UpdateWaitingText(int countdown) {
  // C++ remainder keeps the sign, so past 60 the result is negative and 6 is added. For example,
  // 61 gives -1, then 5, which is six dots, while 59 gives two dots.
  int dots = (60 - countdown) % 6;
  if (dots < 0) dots += 6;
  return "系统正在升级" + std::string(static_cast<size_t>(dots) + 1, '.');
}

}  // namespace yy::client
