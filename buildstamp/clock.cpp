/*
 * Splits a 32-bit count of seconds into date and time fields: the time of day by remainders, the
 * date by stepping through the days from 1 January 1970. read_clock supplies such a count from
 * std::time by way of read_clock_with. The walk reads month_lengths and rewrites its February
 * entry as the years pass, so a call leaves state behind in that table.
 */
#include "clock.h"

#include <ctime>

namespace {

constexpr std::uint32_t seconds_per_day = 86400;
constexpr std::uint32_t seconds_per_hour = 3600;
constexpr std::uint32_t seconds_per_minute = 60;
constexpr std::int32_t days_per_week = 7;
constexpr std::int32_t epoch_year = 1970;
constexpr std::int32_t epoch_weekday = 3;  // 1 January 1970 was a Thursday
constexpr int february = 1;

}  // namespace

// February is 0 until the first split. A walk that met this 0 would never leave February, since
// the day is raised before it is compared.
std::int32_t month_lengths[month_count] = {31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const month_names[month_count] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

std::int32_t february_days(std::int32_t year) {
  if (year % 4 != 0) {
    return 28;
  }
  if (year % 100 != 0) {
    return 29;
  }
  return year % 400 == 0 ? 29 : 28;
}

clock_reading read_clock() { return read_clock_with(std::time); }

clock_reading read_clock_with(time_function time) {
  const std::time_t now = time(nullptr);
  // Reduced modulo 2^32 on purpose: the count is unsigned 32-bit, good up to 2106-02-07.
  return {static_cast<std::uint32_t>(now), now != static_cast<std::time_t>(-1)};
}

time_fields split_clock_count(std::uint32_t count) {
  const std::uint32_t time_of_day = count % seconds_per_day;
  time_fields t{};
  t.hour = static_cast<std::int32_t>(time_of_day / seconds_per_hour);
  // 50709 seconds into a day leave 309 past hour 14, which is minute 5 and second 9.
  t.minute = static_cast<std::int32_t>(time_of_day % seconds_per_hour / seconds_per_minute);
  t.second = static_cast<std::int32_t>(time_of_day % seconds_per_minute);

  t.day = 0;
  t.month = 0;
  t.year = epoch_year;
  t.weekday = epoch_weekday;
  month_lengths[february] = february_days(t.year);
  for (std::uint32_t days = count / seconds_per_day; days > 0; --days) {
    t.weekday = (t.weekday + 1) % days_per_week;
    ++t.day;
    if (t.day == month_lengths[t.month]) {
      t.day = 0;
      ++t.month;
      if (t.month == month_count) {
        t.month = 0;
        ++t.year;
        // Done at the turn of the year, before the walk can reach the new February.
        month_lengths[february] = february_days(t.year);
      }
    }
  }
  return t;
}
