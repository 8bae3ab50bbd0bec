// What a failed input check shows: its text and the message box caption ("提示", "" for an
// empty caption, or null for the system's default). Both UTF-8.
#pragma once

#include <string_view>

namespace yy::client {

struct Refusal {
  const char* text;
  const char* caption;
};

inline bool operator==(const Refusal& a, const Refusal& b) {
  const bool sameCaption = a.caption == b.caption || (a.caption && b.caption && std::string_view(a.caption) == b.caption);
  return std::string_view(a.text) == b.text && sameCaption;
}

}  // namespace yy::client
