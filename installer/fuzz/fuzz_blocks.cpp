// The block reader on hostile files: forward and backward searches with small windows, and
// the content they report must lie inside the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/package_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t window = 16 + data[0];  // small windows put markers across boundaries
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  installer::MemorySource src(file);
  using installer::Marker;
  const std::pair<Marker, Marker> pairs[] = {{Marker::kModeStart, Marker::kModeEnd},
                                             {Marker::kPayloadStart, Marker::kPayloadEnd},
                                             {Marker::kConfigStart, Marker::kConfigEnd}};
  for (const auto& [start, end] : pairs) {
    for (const auto& span : {installer::FindBlockForward(src, start, end, window),
                             installer::FindBlockBackward(src, start, end, window)}) {
      if (!span) continue;
      if (span->content + span->contentSize > file.size()) std::abort();
      if (!installer::ReadSpan(src, span->content, span->contentSize)) std::abort();
    }
  }
  installer::SignatureNeedsRepair(file);
  return 0;
}
