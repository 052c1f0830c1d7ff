/*
 * Checks the parsing of an override, the choice between override and clock, and the quoting of a
 * bad value, each with a table of cases run in a loop. The two fake clocks share the counter
 * clock_reads, which goes back to 0 before each case. Counts start at 7, a value that no case
 * yields as a result, so an untouched count can be told from a written one.
 */
#include "clock_override.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ParseClockCount, AcceptsDecimalCountsInRange) {
  struct {
    const char* text;
    std::uint32_t count;
    const char* why;
  } const cases[] = {
      {"0", 0, "the epoch"},
      {"1", 1, "one digit"},
      {"951782400", 951782400, "an ordinary count"},
      {"2147483648", 2147483648u, "past the signed range"},
      {"4294967295", 4294967295u, "largest count"},
      {"0004294967295", 4294967295u, "leading zeros allowed"},
      {"000", 0, "zeros only"},
  };
  for (const auto& c : cases) {
    // Starting at 0 would hide a parser that returns true for "0" or "000" without storing
    // anything.
    std::uint32_t count = 7;
    EXPECT_TRUE(parse_clock_count(c.text, &count)) << c.text << ": " << c.why;
    EXPECT_EQ(count, c.count) << c.text << ": " << c.why;
  }
}

// Several of these begin with valid digits: a parser that takes what it can and stops, as strtoul
// does, would accept "12a" as 12 and "1e3" as 1.
TEST(ParseClockCount, RejectsEverythingElse) {
  struct {
    const char* text;
    const char* why;
  } const cases[] = {
      {"", "empty (the caller treats it as unset)"},
      {"4294967296", "one past the range"},
      {"99999999999999999999", "far past the range"},
      {"-1", "sign"},
      {"+1", "plus sign"},
      {" 1", "leading space"},
      {"1 ", "trailing space"},
      {"1\n", "trailing newline"},
      {"12a", "letter after digits"},
      {"a", "letter"},
      {"1.5", "fraction"},
      {"1e3", "exponent"},
      {"0x10", "hex prefix"},
  };
  for (const auto& c : cases) {
    std::uint32_t count = 7;
    EXPECT_FALSE(parse_clock_count(c.text, &count)) << '"' << c.text << "\": " << c.why;
    EXPECT_EQ(count, 7u) << "left alone on failure: " << c.why;
  }
}

int clock_reads = 0;

clock_reading working_clock() {
  ++clock_reads;
  return {1234567890u, true};
}

// All ones with valid false is what read_clock_with gives when time() returns -1. The 7 expected
// in the failing cases shows that this count is not passed on.
clock_reading failed_clock() {
  ++clock_reads;
  return {0xFFFFFFFFu, false};
}

// The override "0" is paired with the failed clock to show two things at once: zero is a real
// count, not a missing one, and a good override succeeds with no reading at all.
TEST(ChooseStampCount, TakesTheOverrideOrOneReadingOfTheClock) {
  struct {
    const char* override_text;
    clock_reading (*read)();
    stamp_source source;
    std::uint32_t count;  // what *count holds afterwards, 7 when left alone
    int reads;
    const char* why;
  } const cases[] = {
      {nullptr, working_clock, stamp_source::clock, 1234567890u, 1, "unset: the clock"},
      {"", working_clock, stamp_source::clock, 1234567890u, 1, "empty counts as unset"},
      {"951782400", working_clock, stamp_source::override, 951782400u, 0, "set: clock not read"},
      {"5s", working_clock, stamp_source::bad_override, 7, 0, "bad value: neither is used"},
      {nullptr, failed_clock, stamp_source::clock_failed, 7, 1, "a failed clock is no time"},
      {"", failed_clock, stamp_source::clock_failed, 7, 1, "empty, failed clock"},
      {"0", failed_clock, stamp_source::override, 0, 0, "an override needs no clock"},
  };
  for (const auto& c : cases) {
    // Without this the readings of earlier cases would add up and the expected 0 or 1 would not
    // hold.
    clock_reads = 0;
    std::uint32_t count = 7;
    EXPECT_EQ(choose_stamp_count(c.override_text, c.read, &count), c.source) << c.why;
    EXPECT_EQ(count, c.count) << c.why;
    EXPECT_EQ(clock_reads, c.reads) << c.why;
  }
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

TEST(ShowValue, QuotesEscapesAndCuts) {
  using namespace std::string_literals;
  // As long as shown_value_limit, so one more byte is the shortest value that gets cut.
  const std::string forty(40, '7');
  // Built piece by piece: g++ 12 warns falsely (-Wrestrict) on "\"" + std::string.
  std::string widest(1, '"');
  // Forty bytes at four characters each make 160; with two quotes and three dots that is 165, one
  // less than shown_value_size, which leaves the place for the NUL.
  widest += repeated("\\x01", 40);
  widest += "\"...";
  struct {
    std::string value;
    std::string shown;
    const char* why;
  } const cases[] = {
      {"5s", "\"5s\"", "printable text as it is"},
      {"", "\"\"", "empty"},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "quote and backslash escaped"},
      {"1\n2\t\x1b[31m", "\"1\\x0a2\\x09\\x1b[31m\"", "control bytes as \\xHH"},
      {"\xc3\xa9\x7f", "\"\\xc3\\xa9\\x7f\"", "non-ASCII bytes and DEL as \\xHH"},
      {"\x1f \x7e", "\"\\x1f ~\"", "the printable range's edges: 0x1f out, space and ~ in"},
      {"1\0"s + "2", "\"1\\x002\"", "NUL byte"},
      {forty, "\"" + forty + "\"", "40 bytes: all shown"},
      {forty + "8", "\"" + forty + "\"...", "41 bytes: cut"},
      {std::string(1000, '\x01'), widest, "widest shown form"},
  };
  for (const auto& c : cases) {
    // The array is compared as text up to its NUL, so a terminator in the wrong place fails here
    // too.
    EXPECT_EQ(show_value(c.value).text, c.shown) << c.why;
  }
}

}  // namespace
