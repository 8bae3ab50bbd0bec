// The block reader on hostile files: forward and backward searches with small windows, and
// the content they report must lie inside the file and be the same as the whole-file searches
// (a mapped package) report.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/package_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t window = 16 + data[0];  // small windows put markers across boundaries
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  installer::MemorySource src(file), whole(file, true);
  using installer::Marker;
  const std::pair<Marker, Marker> pairs[] = {{Marker::kModeStart, Marker::kModeEnd},
                                             {Marker::kPayloadStart, Marker::kPayloadEnd},
                                             {Marker::kConfigStart, Marker::kConfigEnd}};
  for (const auto& [start, end] : pairs) {
    const auto forward = installer::FindBlockForward(src, start, end, window);
    const auto backward = installer::FindBlockBackward(src, start, end, window);
    const auto same = [](const auto& a, const auto& b) {
      return a.has_value() == b.has_value() && (!a || (a->content == b->content && a->contentSize == b->contentSize));
    };
    if (!same(forward, installer::FindBlockForward(whole, start, end)) ||
        !same(backward, installer::FindBlockBackward(whole, start, end)))
      std::abort();
    for (const auto& span : {forward, backward}) {
      if (!span) continue;
      if (span->content + span->contentSize > file.size()) std::abort();
      if (!installer::ReadSpan(src, span->content, span->contentSize)) std::abort();
    }
  }
  installer::SignatureNeedsRepair(file);
  return 0;
}
