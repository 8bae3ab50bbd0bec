// A compound file (the "structured storage" container of legacy Office documents) holding one
// stream. Version 3: 512-byte sectors. Streams shorter than the 4,096-byte mini-stream cutoff
// would have to live in the mini stream; the caller pads instead (see xls_writer.cpp).
#pragma once

#include <string>
#include <string_view>

namespace yy::spreadsheet {

// The bytes of a compound file whose root storage holds the stream `name` (ASCII, at most 31
// characters) with `data` (at least 4,096 bytes). Empty when those limits are not met.
std::string BuildCompoundFile(std::string_view name, std::string_view data);

}  // namespace yy::spreadsheet
