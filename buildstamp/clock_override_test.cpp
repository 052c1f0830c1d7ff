#include "clock_override.h"

#include <gtest/gtest.h>

#include <cstdint>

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
    std::uint32_t count = 7;
    EXPECT_TRUE(parse_clock_count(c.text, &count)) << c.text << ": " << c.why;
    EXPECT_EQ(count, c.count) << c.text << ": " << c.why;
  }
}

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

}  // namespace
