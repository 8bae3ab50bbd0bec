/*
 * Implements the update-argument check and the adapter address text with plain string comparison
 * and formatting.
 */
#include "client/app/startup_rules.h"

#include <cstdio>

namespace yy::client {

bool StartsInUpdateMode(std::string_view commandLineTail) { return commandLineTail == kUpdateArgument; }

std::string FormatAdapterAddress(const uint8_t (&a)[6]) {
  char text[18];
  // %02X pads with zeros, so 0x09 prints as "09".
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return text;
}

}  // namespace yy::client
