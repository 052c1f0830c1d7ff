/*
 * Checks shuffle_plain_lines by the two things it returns: the offset it stopped at and the end of
 * the entries it wrote. One test sends a table of lines through a helper with ample buffers, so
 * that the line itself decides whether it is taken. The other calls the converter directly with
 * tight bounds on input and output. Both skip where line_shuffles_available gives false.
 */
#include "line_shuffles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct run_result {
  std::size_t lines_taken;  // bytes of input taken
  std::string entries;
};

// Runs the converter over `input` with room to spare after it, as a block has.
run_result convert(const std::string& input) {
  std::string bytes = input;
  const std::size_t last_start = bytes.size();
  // A line is read as 16 bytes from its start, so one that starts just before last_start needs
  // readable bytes after the input.
  bytes.append(16, '\0');
  std::vector<char> output(input.size() * 2 + shuffled_entry_room + 64);
  const shuffle_progress progress =
      shuffle_plain_lines(bytes.data(), 0, last_start, output.data(),
                          output.data() + output.size() - shuffled_entry_room);
  // Each entry is stored as 32 bytes, with zeros after its text, so only progress.to tells where
  // the entries end.
  return {progress.line, std::string(output.data(), progress.to)};
}

struct line_case {
  std::string line;
  const char* entry;  // nullptr: not plain, the converter stops at it
  const char* why;
};

// Different checks stop the converter: "12345 1 1" has a length less one of 4, out of range; an
// empty field's wraps below 0 to a huge unsigned value; "01 2 3" has valid lengths and fails on
// its '0' at byte 0.
const line_case line_cases[] = {
    {"0 0 0\r\n", " 0, 0, 0,\r\n", "shortest"},
    {"9999 9999 9999\r\n", " 9999, 9999, 9999,\r\n", "longest: 16 bytes"},
    {"1 22 333\r\n", " 1, 22, 333,\r\n", "growing lengths"},
    {"4444 333 1\r\n", " 4444, 333, 1,\r\n", "shrinking lengths"},
    {"10 200 3000\r\n", " 10, 200, 3000,\r\n", "zeros after the first digit"},
    {"12345 1 1\r\n", nullptr, "five digits"},
    {"1 2 12345\r\n", nullptr, "five digits last"},
    {"01 2 3\r\n", nullptr, "leading zero"},
    {"1 2 00\r\n", nullptr, "leading zero last"},
    {"1 2 3\r", nullptr, "CR without LF"},
    {"1 2 3\n", nullptr, "LF only"},
    {"1  2 3\r\n", nullptr, "empty field"},
    {"1 2 3 \r\n", nullptr, "space before the CR"},
    {"1 2 3 4\r\n", nullptr, "four fields"},
    {"1 2\r\n", nullptr, "two fields"},
    {" 1 2 3\r\n", nullptr, "leading space"},
    {"1\t2 3\r\n", nullptr, "tab"},
    {"-1 2 3\r\n", nullptr, "sign"},
    {"$1 2 3\r\n", nullptr, "hex"},
    {"1 2 3x\r\n", nullptr, "letter"},
    {"\x1a", nullptr, "end of input byte"},
};

// Each line follows a plain line and comes before another, so a stop shows as the first line's
// entry alone with just its bytes taken.
TEST(ShufflePlainLines, TakesPlainLinesAndStopsAtOthers) {
  if (!line_shuffles_available()) {
    GTEST_SKIP() << "this processor has no SSSE3";
  }
  const std::string before = "7 8 9\r\n";
  const std::string after = "1 2 3\r\n";
  for (const line_case& c : line_cases) {
    std::string input = before;
    input += c.line;
    input += after;
    const run_result result = convert(input);
    if (c.entry != nullptr) {
      std::string entries = " 7, 8, 9,\r\n";
      entries += c.entry;
      entries += " 1, 2, 3,\r\n";
      EXPECT_EQ(result.entries, entries) << c.why;
      EXPECT_EQ(result.lines_taken, before.size() + c.line.size() + after.size()) << c.why;
    } else {
      EXPECT_EQ(result.entries, " 7, 8, 9,\r\n") << c.why;
      EXPECT_EQ(result.lines_taken, before.size()) << c.why;
    }
  }
}

TEST(ShufflePlainLines, StopsAtTheLastStartAndForWantOfRoom) {
  if (!line_shuffles_available()) {
    GTEST_SKIP() << "this processor has no SSSE3";
  }
  std::string bytes = "1 2 3\r\n4 5 6\r\n7 8 9\r\n";
  bytes.append(16, '\0');
  std::vector<char> output(256);
  // The lines start at 0, 7 and 14. As 7 is below 8, the second is converted whole, though it ends
  // past the bound.
  const shuffle_progress by_start =
      shuffle_plain_lines(bytes.data(), 0, 8, output.data(), output.data() + 128);
  EXPECT_EQ(by_start.line, 14u) << "a line starting at the last start is left";
  EXPECT_EQ(std::string(output.data(), by_start.to), " 1, 2, 3,\r\n 4, 5, 6,\r\n");
  // Each entry takes 11 bytes, so they would start at 0, 11 and 22; 11 is below 12 and 22 is not.
  const shuffle_progress by_room =
      shuffle_plain_lines(bytes.data(), 0, 21, output.data(), output.data() + 12);
  EXPECT_EQ(by_room.line, 14u) << "entries start only before the last output place";
  EXPECT_EQ(std::string(output.data(), by_room.to), " 1, 2, 3,\r\n 4, 5, 6,\r\n");
}

}  // namespace
