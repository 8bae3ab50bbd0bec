#include "datepicker/day_range.h"

#include <algorithm>

namespace yy::daypick {

std::int64_t EarliestChoosable(std::int64_t now, int daysBack) {
  // |daysBack| * 86400 < 2^31 * 2^17, far inside 64 bits: no overflow for any int.
  const std::int64_t earliest = now - std::int64_t{std::max(daysBack, 0)} * kSecondsPerDay;
  return earliest < kEarliestChoosable ? std::min(kEarliestChoosable, now) : earliest;
}

}  // namespace yy::daypick
