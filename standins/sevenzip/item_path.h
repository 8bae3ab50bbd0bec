// Item names from an archive: splitting into parts, the safety rules that keep every written
// file below the destination, and the wildcard selection of the x and e commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sevenzip {

// Splits at '/' and '\', dropping empty and "." parts.
std::vector<std::string> SplitItemPath(const std::string& name);

// The parts of a name that may be written below a destination folder, or nullopt (with the
// reason) for names that are absolute, carry a drive letter or an alternate stream (':'),
// climb out with "..", have a part ending in a dot or a blank (Windows drops them, so such a
// part names another file, or the folder itself), name a device (CON, NUL, COM1, ...), or hold
// characters Windows refuses.
std::optional<std::vector<std::string>> SafeItemPath(const std::string& name, std::string* reason);

// True when the wildcard pattern ('*' any run, '?' one character) matches the text, ignoring
// ASCII case as Windows does.
bool WildcardMatch(const std::string& pattern, const std::string& text);

// The include and exclude lists of an extraction. A pattern matches an item when its parts match
// the item's leading parts one by one (so a folder selects what lies in it); patterns start at the
// archive root. An item is selected when some include matches (or there are none) and no exclude.
class ItemFilter {
 public:
  ItemFilter(const std::vector<std::string>& include, const std::vector<std::string>& exclude);
  bool Selected(const std::vector<std::string>& parts) const;

 private:
  static bool Matches(const std::vector<std::string>& pattern, const std::vector<std::string>& parts);
  std::vector<std::vector<std::string>> include_, exclude_;
};

}  // namespace sevenzip
