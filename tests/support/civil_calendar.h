// A closed-form calendar, independent of the day-by-day walk, for checking it in tests and fuzzing.
#pragma once

#include <cstdint>

#include "clock.h"

namespace test_support {

struct civil_date {
  std::int64_t year;
  unsigned month;  // 1 to 12
  unsigned day;    // 1 to 31
};

// Proleptic Gregorian date of a day count since 1970-01-01, worked out in 400-year eras that start
// on 1 March.
inline civil_date civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned march_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * march_month + 2) / 5 + 1;
  const unsigned month = march_month < 10 ? march_month + 3 : march_month - 9;
  const std::int64_t year =
      static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// 0 for Monday: 1 January 1970 was a Thursday.
inline std::int32_t weekday_from_days(std::int64_t days) {
  return static_cast<std::int32_t>((days + 3) % 7);
}

// The first field of `t` that differs from the closed-form calendar's answer for `count`, or null
// when all agree: date, weekday, time of day and February's length for the year.
inline const char* calendar_mismatch(std::uint32_t count, const time_fields& t) {
  constexpr std::uint32_t seconds_per_day = 86400;
  const std::uint32_t days = count / seconds_per_day;
  const civil_date expected = civil_from_days(days);
  if (t.year != expected.year) {
    return "year";
  }
  if (t.month + 1 != static_cast<std::int32_t>(expected.month)) {
    return "month";
  }
  if (t.day + 1 != static_cast<std::int32_t>(expected.day)) {
    return "day";
  }
  if (t.weekday != weekday_from_days(days)) {
    return "weekday";
  }
  if (t.hour * 3600 + t.minute * 60 + t.second !=
      static_cast<std::int32_t>(count % seconds_per_day)) {
    return "time of day";
  }
  if (month_lengths[1] != february_days(t.year)) {
    return "February's length";
  }
  return nullptr;
}

}  // namespace test_support
