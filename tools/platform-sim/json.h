// A small JSON reader for the simulator's data file and control commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yy::sim {

struct Json {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // UTF-8
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json* Find(std::string_view key) const;
};

// Parses one JSON value (the whole text); nullopt with a reason on error.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

std::string QuoteJson(std::string_view utf8);

}  // namespace yy::sim
