// Fuzz target: for any 32-bit clock count, the day-by-day walk agrees with the closed-form
// calendar and every field lies within its range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "civil_calendar.h"
#include "clock.h"
#include "fuzz_check.h"

using namespace test_support;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t count = 0;
  std::memcpy(&count, data, size < sizeof count ? size : sizeof count);

  const time_fields t = split_clock_count(count);
  check(calendar_mismatch(count, t) == nullptr);

  check(t.hour >= 0 && t.hour <= 23);
  check(t.minute >= 0 && t.minute <= 59);
  check(t.second >= 0 && t.second <= 59);
  check(t.month >= 0 && t.month <= 11);
  check(t.day >= 0 && t.day <= 30 && t.day < month_lengths[t.month]);
  check(t.year >= 1970 && t.year <= 2106);
  check(t.weekday >= 0 && t.weekday <= 6);
  return 0;
}
