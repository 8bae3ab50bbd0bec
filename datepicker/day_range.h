// The days the picker offers, as time values (seconds since 1970-01-01 00:00 UTC).
#pragma once

#include <cstdint>

namespace yy::daypick {

constexpr std::int64_t kSecondsPerDay = 86400;

// The earliest choosable instant is never before 1970-01-02 00:00 UTC: the local midnight of
// any day from then on is a positive time value in every time zone (UTC-12 ... UTC+14), and the
// callers treat 0 as "no day chosen" and cannot convert negative values.
constexpr std::int64_t kEarliestChoosable = kSecondsPerDay;

// The start of the choosable range: `daysBack` whole days of seconds before `now`. A negative
// count offers only today, as 0 does; the result never exceeds `now`.
std::int64_t EarliestChoosable(std::int64_t now, int daysBack);

}  // namespace yy::daypick
