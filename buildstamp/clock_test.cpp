/*
 * Tests the leap year rule, the split of a count into fields and the reading of the clock. The
 * split is compared with an independent closed-form calendar over selected days, and with fields
 * written out by hand for the edges. The tests call the split one after another, as it rewrites
 * month_lengths, and one of them checks what it leaves there. The clock is tested through a
 * function that returns a chosen answer, so no result depends on the host's time.
 */
#include "clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "civil_calendar.h"

namespace {

using namespace test_support;

constexpr std::uint32_t day_seconds = 86400;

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

// A walk that goes wrong does so where a month or a year ends, and stays wrong from there on. So
// the days are walked once with the closed-form calendar, and the walk under test is asked about
// the two days on each side of every month's end in the count's range, and about every day of
// 1972, 2000 and 2100, whose Februaries differ; each day at another time of day.
TEST(SplitClockCount, AgreesWithClosedFormCalendarAroundEveryMonthEnd) {
  // Day 49710, which the count covers only in part: 23295 seconds after its midnight the range
  // ends.
  const std::uint32_t last_day = UINT32_MAX / day_seconds;
  const auto checked = [](std::uint32_t days) {
    const std::int64_t year = civil_from_days(days).year;
    // If the day two days on is the 1st or 2nd, this day is one of the last two of its month: 30
    // January plus two is 1 February. The second condition takes the first two days of a month.
    return civil_from_days(days + 2).day <= 2 || civil_from_days(days).day <= 2 || year == 1972 ||
           year == 2000 || year == 2100;
  };
  int days_checked = 0;
  for (std::uint32_t days = 0; days <= last_day; ++days) {
    // 7919 has no factor in common with 86400, so no two days in the range get the same time of
    // day. Day 1 is asked about at 02:11:59. The product stays below 2^32 even for the last day.
    const std::uint32_t seconds_into_day = (days * 7919u) % day_seconds;
    // Summed in 64 bits so that a count past the range can be seen and skipped; in 32 bits it
    // would wrap to a day in 1970.
    const std::uint64_t wide_count = std::uint64_t{days} * day_seconds + seconds_into_day;
    if (wide_count > UINT32_MAX || !checked(days)) {
      continue;
    }
    const auto count = static_cast<std::uint32_t>(wide_count);
    const char* const mismatch = calendar_mismatch(count, split_clock_count(count));
    // Stops at the first mismatch, since a walk that has gone wrong would fail on the days after
    // it as well.
    ASSERT_EQ(mismatch, nullptr) << mismatch << " of day " << days;
    ++days_checked;
  }
  // 1970 to 2105 are 136 full years, and four days at each month's end make 6528. The three years
  // checked in full push the number above that, so a selection that skips too much fails here.
  EXPECT_GT(days_checked, 4 * 12 * 136) << "every month's end in the count's range";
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
    const time_fields t = split_clock_count(c.count);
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

TEST(SplitClockCount, SetsFebruaryForTheYearItReturns) {
  // Cleared so that a February left by an earlier test cannot satisfy the check.
  month_lengths[1] = 0;
  static_cast<void>(split_clock_count(951782400));  // 29 February 2000
  EXPECT_EQ(month_lengths[1], 29);
  // Count 0 walks no day, so the 28 can come only from the setting made before the walk, not from
  // a turn of the year.
  static_cast<void>(split_clock_count(0));
  EXPECT_EQ(month_lengths[1], 28);
}

// A stand-in for the C library's time(): it gives `time_answer`, stores it where asked, and
// counts its calls.
std::time_t time_answer = 0;
int time_calls = 0;
std::time_t answering_time(std::time_t* stored) {
  ++time_calls;
  if (stored != nullptr) {
    *stored = time_answer;
  }
  return time_answer;
}

TEST(ReadClockWith, TakesOneTimeModulo32BitsAndItsFailure) {
  // 2^32, the first time that no longer fits the count.
  constexpr std::int64_t past_the_count = std::int64_t{1} << 32;
  const struct {
    std::int64_t time;
    std::uint32_t count;
    bool valid;
    const char* why;
  } cases[] = {
      {0, 0, true, "the epoch"},
      {952610709, 952610709, true, "a time of day"},
      {2147483648, 2147483648, true, "past a signed 32-bit count"},
      {past_the_count - 1, 4294967295, true, "the last second the count holds"},
      {past_the_count, 0, true, "the count starts again past 2106"},
      {past_the_count + 86400, 86400, true, "and goes on from there"},
      {-1, 4294967295, false, "time() failed"},
  };
  for (const auto& c : cases) {
    // With a 32-bit time_t, 2147483648 would not survive the conversion and back, and the case
    // would test another time than it names.
    if (static_cast<std::int64_t>(static_cast<std::time_t>(c.time)) != c.time) {
      continue;  // beyond this system's time_t
    }
    time_answer = static_cast<std::time_t>(c.time);
    time_calls = 0;
    const clock_reading reading = read_clock_with(answering_time);
    // A second call could return a different time, so the count and its validity must come from
    // the same answer.
    EXPECT_EQ(time_calls, 1) << c.why;
    EXPECT_EQ(reading.count, c.count) << c.why;
    EXPECT_EQ(reading.valid, c.valid) << c.why;
  }
}

}  // namespace
