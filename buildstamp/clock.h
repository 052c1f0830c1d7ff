// Calendar fields of a clock count, worked out by walking day by day from 1 January 1970.
// No time zone and no daylight-saving rule: the count is split exactly as the clock gives it.
#pragma once

#include <cstdint>

inline constexpr int month_count = 12;

// Month lengths, January first. The February entry is rewritten by every decomposition and then
// holds the length of February in the year that decomposition returned. Shared: decompositions
// must not run at the same time.
extern std::int32_t month_lengths[month_count];

// The shared record of one decomposition, in the order get_time_fields takes its pointers.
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

clock_reading read_clock();

// The time fields of `count`, and February in month_lengths set for the year they fall in.
time_fields split_clock_count(std::uint32_t count);

// split_clock_count of one reading of the clock, so all fields describe the same instant; each
// field is stored through its pointer unless that is null. The reading is used untested.
void get_time_fields(std::int32_t* hour, std::int32_t* minute, std::int32_t* second,
                     std::int32_t* day, std::int32_t* month, std::int32_t* year,
                     std::int32_t* weekday);

// get_time_fields with the clock read through `read`, so tests can give it a clock of their own.
void get_time_fields_read_by(clock_reading (*read)(), std::int32_t* hour, std::int32_t* minute,
                             std::int32_t* second, std::int32_t* day, std::int32_t* month,
                             std::int32_t* year, std::int32_t* weekday);
