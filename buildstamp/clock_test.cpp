#include "clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "civil_calendar.h"

namespace {

constexpr std::uint32_t day_seconds = 86400;

time_fields split(std::uint32_t count) {
  time_fields t{-1, -1, -1, -1, -1, -1, -1};
  split_clock_count(count, &t.hour, &t.minute, &t.second, &t.day, &t.month, &t.year, &t.weekday);
  return t;
}

TEST(FebruaryDays, FollowsTheGregorianRule) {
  struct {
    std::int32_t year;
    std::int32_t days;
    const char* why;
  } const cases[] = {
      {1970, 28, "not divisible by 4"},     {1972, 29, "divisible by 4"},
      {1900, 28, "century, not by 400"},    {2000, 29, "divisible by 400"},
      {2100, 28, "century, not by 400"},    {2400, 29, "divisible by 400"},
      {2106, 28, "last year of the count"}, {0, 29, "year 0 divides by 400"},
      {-4, 29, "negative leap year"},       {-100, 28, "negative century"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(february_days(c.year), c.days) << c.year << ": " << c.why;
  }
}

TEST(SplitClockCount, AgreesWithClosedFormCalendarOnEveryDay) {
  const std::uint32_t last_day = UINT32_MAX / day_seconds;
  for (std::uint32_t days = 0; days <= last_day; ++days) {
    // A different time of day on each day, so the time split is exercised along the way.
    const std::uint32_t seconds_into_day = (days * 7919u) % day_seconds;
    const std::uint64_t wide_count = std::uint64_t{days} * day_seconds + seconds_into_day;
    if (wide_count > UINT32_MAX) {
      break;
    }
    const auto count = static_cast<std::uint32_t>(wide_count);
    const time_fields t = split(count);
    const civil_date expected = civil_from_days(days);
    ASSERT_EQ(t.year, expected.year) << "day " << days;
    ASSERT_EQ(t.month + 1, static_cast<std::int32_t>(expected.month)) << "day " << days;
    ASSERT_EQ(t.day + 1, static_cast<std::int32_t>(expected.day)) << "day " << days;
    ASSERT_EQ(t.weekday, weekday_from_days(days)) << "day " << days;
    ASSERT_EQ(t.hour * 3600 + t.minute * 60 + t.second,
              static_cast<std::int32_t>(seconds_into_day));
    ASSERT_EQ(month_lengths[1], february_days(t.year)) << "day " << days;
  }
}

TEST(SplitClockCount, EdgeCases) {
  struct {
    std::uint32_t count;
    time_fields expected;  // hour, minute, second, day, month, year, weekday
    const char* why;
  } const cases[] = {
      {0, {0, 0, 0, 0, 0, 1970, 3}, "the start: Thursday 1 January 1970"},
      {86399, {23, 59, 59, 0, 0, 1970, 3}, "last second of the first day"},
      {86400, {0, 0, 0, 1, 0, 1970, 4}, "second day"},
      {345600, {0, 0, 0, 4, 0, 1970, 0}, "5 January 1970, first Monday"},
      {2678400, {0, 0, 0, 0, 1, 1970, 6}, "1 February 1970"},
      {946684799, {23, 59, 59, 30, 11, 1999, 4}, "31 December 1999 23:59:59"},
      {946684800, {0, 0, 0, 0, 0, 2000, 5}, "one second later: 1 January 2000"},
      {951782400, {0, 0, 0, 28, 1, 2000, 1}, "29 February 2000, leap year"},
      {951868800, {0, 0, 0, 0, 2, 2000, 2}, "1 March 2000"},
      {952610709, {14, 5, 9, 8, 2, 2000, 3}, "9 March 2000 14:05:09"},
      {4107456000, {0, 0, 0, 27, 1, 2100, 6}, "28 February 2100"},
      {4107542400, {0, 0, 0, 0, 2, 2100, 0}, "2100 is no leap year: then 1 March"},
      {2147483647, {3, 14, 7, 18, 0, 2038, 1}, "largest signed count"},
      {2147483648, {3, 14, 8, 18, 0, 2038, 1}, "top bit set: still counts up"},
      {4294967295, {6, 28, 15, 6, 1, 2106, 6}, "all ones: 7 February 2106"},
  };
  for (const auto& c : cases) {
    const time_fields t = split(c.count);
    const time_fields& e = c.expected;
    EXPECT_EQ(t.hour, e.hour) << c.why;
    EXPECT_EQ(t.minute, e.minute) << c.why;
    EXPECT_EQ(t.second, e.second) << c.why;
    EXPECT_EQ(t.day, e.day) << c.why;
    EXPECT_EQ(t.month, e.month) << c.why;
    EXPECT_EQ(t.year, e.year) << c.why;
    EXPECT_EQ(t.weekday, e.weekday) << c.why;
  }
}

TEST(SplitClockCount, NullPointersSkipFieldsButFebruaryIsStillSet) {
  const std::uint32_t leap_day_2000 = 951782400;
  month_lengths[1] = 0;
  split_clock_count(leap_day_2000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(month_lengths[1], 29);
  split_clock_count(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(month_lengths[1], 28);

  // get_time_fields with nothing wanted still reads the clock and sets February for its year.
  std::int32_t this_year = 0;
  split_clock_count(read_clock_count(), nullptr, nullptr, nullptr, nullptr, nullptr, &this_year,
                    nullptr);
  month_lengths[1] = 0;
  get_time_fields(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(month_lengths[1], february_days(this_year));

  std::int32_t year = -1;
  std::int32_t second = -1;
  split_clock_count(leap_day_2000 + 7, nullptr, nullptr, &second, nullptr, nullptr, &year, nullptr);
  EXPECT_EQ(year, 2000);
  EXPECT_EQ(second, 7);
}

TEST(GetTimeFields, DescribesTheCurrentClock) {
  const std::uint32_t before = read_clock_count();
  time_fields now{};
  get_time_fields(&now.hour, &now.minute, &now.second, &now.day, &now.month, &now.year,
                  &now.weekday);
  const std::uint32_t after = read_clock_count();
  const time_fields low = split(before);
  const time_fields high = split(after);
  // The one reading lies between the two around it.
  const auto key = [](const time_fields& t) {
    return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
  };
  EXPECT_GE(key(now), key(low));
  EXPECT_LE(key(now), key(high));
  EXPECT_EQ(month_lengths[1], february_days(now.year));
}

}  // namespace
