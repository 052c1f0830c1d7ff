// Fuzz target: for any 32-bit clock count, the day-by-day walk agrees with the closed-form
// calendar and every field lies within its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "civil_calendar.h"
#include "clock.h"

namespace {

// Aborts in builds with NDEBUG too, where an assert would vanish and the fuzzer would see no
// failure.
void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t count = 0;
  // Input shorter than four bytes leaves the remaining bytes of count zero, and bytes past the
  // fourth are ignored.
  std::memcpy(&count, data, size < sizeof count ? size : sizeof count);

  time_fields t{};
  split_clock_count(count, &t.hour, &t.minute, &t.second, &t.day, &t.month, &t.year, &t.weekday);

  const std::uint32_t days = count / 86400;
  const std::uint32_t seconds = count % 86400;
  const civil_date expected = civil_from_days(days);
  check(t.year == expected.year);
  // The closed-form calendar counts months and days from 1, the walk from 0.
  check(t.month + 1 == static_cast<std::int32_t>(expected.month));
  check(t.day + 1 == static_cast<std::int32_t>(expected.day));
  check(t.weekday == weekday_from_days(days));
  // The sum alone would let 0:60:00 pass for 1:00:00; the range checks below refuse it.
  check(t.hour * 3600 + t.minute * 60 + t.second == static_cast<std::int32_t>(seconds));

  check(t.hour >= 0 && t.hour <= 23);
  check(t.minute >= 0 && t.minute <= 59);
  check(t.second >= 0 && t.second <= 59);
  // Rejects day 28, the 29th, in a February of 28 days.
  check(t.day >= 0 && t.day <= 30 && t.day < month_lengths[t.month]);
  check(t.month >= 0 && t.month <= 11);
  check(t.year >= 1970 && t.year <= 2106);
  check(t.weekday >= 0 && t.weekday <= 6);
  check(month_lengths[1] == february_days(t.year));
  return 0;
}
