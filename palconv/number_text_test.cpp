/*
 * Checks number reading and writing against fixed tables, then against each other. The reading
 * table pairs field texts with the expected value, where 0 stands both for a real zero and for
 * invalid text. The round-trip test feeds written text back to the reader, and the last table pins
 * the exact characters written, which a round trip alone would not do: a needless leading zero
 * would still read back correctly.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Many rows come in pairs on both sides of a limit, such as 2147483647, which is read, and
// 2147483648, which gives 0. A change that moves a limit by one therefore fails a row.
TEST(TextToInt, Table) {
  using namespace std::string_literals;
  struct {
    // A std::string keeps its length, so the row with a NUL after the digit reaches the reader
    // whole. As a plain C string it would end at the NUL and read as a valid 1.
    std::string text;
    std::int32_t value;
    const char* why;
  } const cases[] = {
      {"0", 0, "zero"},
      {"12", 12, "plain decimal"},
      {"  12", 12, "leading spaces skipped"},
      {"12 ", 0, "trailing space is invalid"},
      {"\t5", 0, "tab is not skipped"},
      {"+7", 7, "plus sign"},
      {"-7", -7, "minus sign"},
      {"-0", 0, "negative zero"},
      {"  -12", -12, "spaces before the sign"},
      {"- 12", 0, "space after the sign"},
      {"+-1", 0, "two signs"},
      {"007", 7, "leading zeros in decimal"},
      {"2147483647", 2147483647, "largest value"},
      {"2147483648", 0, "one past the largest"},
      {"-2147483648", std::numeric_limits<std::int32_t>::min(), "most negative value"},
      {"-2147483649", 0, "one past the most negative"},
      {"00000000002147483647", 2147483647, "leading zeros do not overflow"},
      {"99999999999", 0, "far too large"},
      {"4294967296", 0, "wraps to 0 in 32 bits: still invalid"},
      {"$ff", 255, "lower-case hex"},
      {"$FF", 255, "upper-case hex"},
      {"$fF", 255, "mixed-case hex"},
      {"-$10", -16, "negative hex"},
      {"+$10", 16, "plus hex"},
      {"  $10", 16, "spaces before hex"},
      {"$000000001", 1, "nine hex digits with leading zeros"},
      {"$000000000000000000FF", 255, "many leading zeros"},
      {"$123456789", 0, "nine significant hex digits"},
      {"$100000000", 0, "2^32 does not fit"},
      {"$FFFFFFFF", -1, "all ones reads as -1"},
      {"$80000000", std::numeric_limits<std::int32_t>::min(), "top bit reads as most negative"},
      {"-$80000000", std::numeric_limits<std::int32_t>::min(), "negated most negative wraps"},
      {"-$FFFFFFFF", 1, "negated -1"},
      {"$7FFFFFFF", 2147483647, "largest positive in hex"},
      {"$", 0, "no hex digit"},
      {"-$", 0, "sign and no hex digit"},
      {"$G", 0, "not a hex digit"},
      {"$ 1", 0, "space after $"},
      {"$1 ", 0, "trailing space after hex"},
      {"$$1", 0, "two dollars"},
      {"", 0, "empty"},
      {"   ", 0, "spaces only"},
      {"+", 0, "sign only"},
      {"-", 0, "minus only"},
      {"1e3", 0, "exponent"},
      {"1.5", 0, "fraction"},
      {"0x10", 0, "C hex prefix"},
      {"12a", 0, "letter after digits"},
      {"1\0"s, 0, "NUL after digits"},
      {"\xb2", 0, "high byte"},
      {"1\r", 0, "CR after digits"},
      // Each range of bytes at both its edges.
      {"1/", 0, "'/', just below '0', is no digit"},
      {"1:", 0, "':', just above '9', is no digit"},
      {"09", 9, "'0' and '9', the decimal digits' ends"},
      {"$/", 0, "'/' is no hex digit"},
      {"$:", 0, "':' is no hex digit"},
      {"$@", 0, "'@', just below 'A', is no hex digit"},
      {"$g", 0, "'g', just above 'f', is no hex digit"},
      {"$`", 0, "'`', just below 'a', is no hex digit"},
      {"$09AFaf", 0x09AFAF, "each hex range's ends"},
      {"\x1f"
       "5",
       0, "0x1f, just below the space, is not skipped"},
      {"!5", 0, "'!', just above the space, is not skipped"},
  };
  for (const auto& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row, with
    // its text and reason.
    EXPECT_EQ(text_to_int(c.text), c.value) << '"' << c.text << "\": " << c.why;
  }
}

TEST(TextToInt, ReadsWhatIntToTextWrites) {
  // The values cover both signs, the step from one digit to two, the 16-bit edges and both ends of
  // the 32-bit range.
  for (const std::int32_t value :
       {0, 1, -1, 9, 10, -10, 32767, -32768, 65535, 1000000000,
        std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    // The view points into the temporary number_text, which lives until the end of the full
    // expression. Keeping the view in a variable of its own would leave it dangling.
    EXPECT_EQ(text_to_int(number_text_view(int_to_text(value))), value);
  }
}

// The most negative value is the longest text, 11 characters, and fills the character array
// completely, with no room for a terminating NUL.
TEST(IntToText, ShortestDecimal) {
  struct {
    std::int32_t value;
    const char* text;
  } const cases[] = {
      {0, "0"},
      {5, "5"},
      {-5, "-5"},
      {255, "255"},
      {-32768, "-32768"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto& c : cases) {
    // The view carries the stored length, so the comparison catches a wrong length as well as
    // wrong characters.
    EXPECT_EQ(number_text_view(int_to_text(c.value)), c.text);
  }
}

}  // namespace
