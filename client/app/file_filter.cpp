/*
 * Splits the short filter form at each bar, then joins the pieces pairwise into the NUL-separated
 * list the common dialogs read.
 */
#include "client/app/file_filter.h"

#include <vector>

namespace yy::client {

std::wstring DialogFilterList(std::wstring_view filter) {
  std::vector<std::wstring_view> parts;
  // "A|*.a||" splits into "A", "*.a" and "": the last bar leaves an empty filter, which ends the
  // loop.
  while (!filter.empty()) {
    const size_t bar = filter.find(L'|');
    parts.push_back(filter.substr(0, bar));
    if (bar == std::wstring_view::npos) break;
    filter.remove_prefix(bar + 1);
  }
  // "||" ends the list: stop at the first empty part.
  std::wstring list;
  // i + 1 < size drops an unpaired last description, such as "Other" in "Text|*.txt|Other".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // An empty description or pattern stops the list, so "|*.txt||" gives nothing and text after
    // "||" is ignored.
    if (parts[i].empty() || parts[i + 1].empty()) break;
    list.append(parts[i]).push_back(L'\0');
    list.append(parts[i + 1]).push_back(L'\0');
  }
  // The closing NUL is added only when there is at least one pair, so no pairs gives an empty
  // string rather than a lone NUL.
  if (!list.empty()) list.push_back(L'\0');
  return list;
}

}  // namespace yy::client
