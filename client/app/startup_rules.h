// Start-up decisions that need no window system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yy::client {

// The client restarts itself with this single argument; such a start skips the single-instance
// checks, since the old instance may still hold them while it ends.
constexpr std::string_view kUpdateArgument = "update";

// True only when the whole command-line tail is exactly "update".
bool StartsInUpdateMode(std::string_view commandLineTail);

// "AA-BB-CC-DD-EE-FF": a network adapter's six address bytes as the server keeps them.
std::string FormatAdapterAddress(const uint8_t (&address)[6]);

}  // namespace yy::client
