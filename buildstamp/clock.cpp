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

void store(std::int32_t* field, std::int32_t value) {
  if (field != nullptr) {
    *field = value;
  }
}

}  // namespace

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

std::uint32_t read_clock_count() {
  // Reduced modulo 2^32 on purpose: the count is unsigned 32-bit, good up to 2106-02-07.
  return static_cast<std::uint32_t>(std::time(nullptr));
}

void split_clock_count(std::uint32_t count, std::int32_t* hour, std::int32_t* minute,
                       std::int32_t* second, std::int32_t* day, std::int32_t* month,
                       std::int32_t* year, std::int32_t* weekday) {
  const std::uint32_t time_of_day = count % seconds_per_day;
  store(hour, static_cast<std::int32_t>(time_of_day / seconds_per_hour));
  store(minute, static_cast<std::int32_t>(time_of_day % seconds_per_hour / seconds_per_minute));
  store(second, static_cast<std::int32_t>(time_of_day % seconds_per_minute));

  std::int32_t day_index = 0;
  std::int32_t month_index = 0;
  std::int32_t year_number = epoch_year;
  std::int32_t weekday_index = epoch_weekday;
  month_lengths[february] = february_days(year_number);
  for (std::uint32_t days = count / seconds_per_day; days > 0; --days) {
    weekday_index = (weekday_index + 1) % days_per_week;
    ++day_index;
    if (day_index == month_lengths[month_index]) {
      day_index = 0;
      ++month_index;
      if (month_index == month_count) {
        month_index = 0;
        ++year_number;
        month_lengths[february] = february_days(year_number);
      }
    }
  }
  store(day, day_index);
  store(month, month_index);
  store(year, year_number);
  store(weekday, weekday_index);
}

void get_time_fields(std::int32_t* hour, std::int32_t* minute, std::int32_t* second,
                     std::int32_t* day, std::int32_t* month, std::int32_t* year,
                     std::int32_t* weekday) {
  split_clock_count(read_clock_count(), hour, minute, second, day, month, year, weekday);
}
