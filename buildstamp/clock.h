// Calendar fields of a clock count, worked out by walking day by day from 1 January 1970.
// No time zone and no daylight-saving rule: the count is split exactly as the clock gives it.
#pragma once

#include <cstdint>
#include <ctime>

inline constexpr int month_count = 12;

// Month lengths, January first. The February entry is rewritten by every decomposition and then
// holds the length of February in the year that decomposition returned. Shared: decompositions
// must not run at the same time.
extern std::int32_t month_lengths[month_count];

// The shared record of one decomposition.
struct time_fields {
  std::int32_t hour;
  std::int32_t minute;
  std::int32_t second;
  std::int32_t day;    // within the month, 0 for the first day
  std::int32_t month;  // 0 for January
  std::int32_t year;
  std::int32_t weekday;  // 0 for Monday
};

// English month names, indexed by month index 0 (January) to 11 (December).
extern const char* const month_names[month_count];

// 28 or 29: the Gregorian leap year rule.
std::int32_t february_days(std::int32_t year);

// One reading of the clock as an unsigned 32-bit count of seconds since 1970-01-01 00:00:00.
struct clock_reading {
  std::uint32_t count;
  bool valid;  // false when the system gave no time; count is then all ones
};

// Reads the system clock once, through the C library's time().
clock_reading read_clock();

// The C library's time function, or a test's stand-in for it.
using time_function = std::time_t (*)(std::time_t*);

// read_clock with the time read through `time`, so tests can give it any answer, failure too.
clock_reading read_clock_with(time_function time);

// The time fields of `count`, and February in month_lengths set for the year they fall in.
time_fields split_clock_count(std::uint32_t count);
