// Fuzzes the layout-file reader: any bytes must give a tree or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "standins/duilib/core/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DuiLib::xml::Document doc = DuiLib::xml::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc.root && doc.error.empty()) __builtin_trap();
  return 0;
}
