/*
 * Turns archive item names into lists of path parts and refuses names that could reach outside the
 * destination or mean something special on Windows. It also matches those parts against the
 * include and exclude wildcard lists. SafeItemPath and ItemFilter both split with SplitItemPath,
 * so names and patterns are compared part by part after the same normalisation.
 */
#include "standins/sevenzip/item_path.h"

namespace sevenzip {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  // The strings are equal only when both end together, so CON does not match CONIN$.
  return i == a.size() && b[i] == 0;
}

// Windows opens a device for these names, whatever extension follows.
bool IsDeviceName(const std::string& part) {
  // The stem before the first dot, trimmed of trailing blanks, is what gets tested, so nul .txt
  // and com1.log both count as devices.
  std::string stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* n : kNames)
    if (EqualsIgnoreCase(stem, n)) return true;
  if (stem.size() == 4 && (EqualsIgnoreCase(stem.substr(0, 3), "COM") || EqualsIgnoreCase(stem.substr(0, 3), "LPT")) &&
      stem[3] >= '0' && stem[3] <= '9')
    return true;
  return false;
}

}  // namespace

std::vector<std::string> SplitItemPath(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      // Empty and "." parts are dropped, so a//./b\c yields a, b, c.
      if (!cur.empty() && cur != ".") parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty() && cur != ".") parts.push_back(cur);
  return parts;
}

std::optional<std::vector<std::string>> SafeItemPath(const std::string& name, std::string* reason) {
  auto fail = [reason](const char* why) {
    if (reason) *reason = why;
    return std::nullopt;
  };
  if (name.empty()) return fail("empty name");
  // This is checked before splitting, because splitting would drop the leading separator.
  if (name[0] == '/' || name[0] == '\\') return fail("absolute path");
  std::vector<std::string> parts = SplitItemPath(name);
  if (parts.empty()) return fail("empty name");
  for (const std::string& p : parts) {
    if (p == "..") return fail("path leaves the destination");
    // Windows drops trailing dots and blanks: "ok.txt." would overwrite "ok.txt", and ".. " or
    // "..." would name the folder itself or its parent.
    if (p.back() == '.' || p.back() == ' ') return fail("name ends in a dot or a blank");
    for (unsigned char c : p) {
      if (c == ':') return fail(&p == &parts[0] ? "drive letter or alternate stream" : "alternate stream");
      if (c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*')
        return fail("character not allowed in file names");
    }
    if (IsDeviceName(p)) return fail("device name");
  }
  return parts;
}

bool WildcardMatch(const std::string& pattern, const std::string& text) {
  // Greedy matching with one backtrack point: after a mismatch following a star, the star takes
  // one more character and matching resumes after it. Letters compare without regard to ASCII
  // case. Example: *.txt against a.txt first tries the star as empty, fails on a against the dot,
  // then lets the star cover the a and matches the rest.
  size_t p = 0, t = 0, starP = std::string::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(text[t]))) {
      if (pattern[p] == '?') {  // one character: skip a whole UTF-8 sequence
        ++t;
        while (t < text.size() && (static_cast<unsigned char>(text[t]) & 0xC0) == 0x80) ++t;
        ++p;
      } else {
        ++p;
        ++t;
      }
    } else if (starP != std::string::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars were skipped above, so any other pattern text left once the text is used up
  // means no match.
  return p == pattern.size();
}

ItemFilter::ItemFilter(const std::vector<std::string>& include, const std::vector<std::string>& exclude) {
  for (const std::string& s : include) {
    auto parts = SplitItemPath(s);
    if (!parts.empty()) include_.push_back(std::move(parts));
  }
  for (const std::string& s : exclude) {
    auto parts = SplitItemPath(s);
    if (!parts.empty()) exclude_.push_back(std::move(parts));
  }
}

bool ItemFilter::Matches(const std::vector<std::string>& pattern, const std::vector<std::string>& parts) {
  // A pattern matches a leading run of parts, so docs selects docs/a.txt and everything below it.
  if (pattern.size() > parts.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (!WildcardMatch(pattern[i], parts[i])) return false;
  return true;
}

bool ItemFilter::Selected(const std::vector<std::string>& parts) const {
  // With no include patterns every item starts out selected; an exclude match always wins over an
  // include.
  bool in = include_.empty();
  for (const auto& p : include_) in = in || Matches(p, parts);
  if (!in) return false;
  for (const auto& p : exclude_)
    if (Matches(p, parts)) return false;
  return true;
}

}  // namespace sevenzip
