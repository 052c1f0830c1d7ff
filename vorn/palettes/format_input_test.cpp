// Lines and pieces of a palette file as the readers take them, whatever the blocks.
#include "format_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_io.h"

namespace {

using namespace test_support;

// Reads `bytes` to the end through next_line and copies each line out. `chunk` sets how much the
// source gives a read and `block` how much storage the line reader may fill, so `block` must not
// exceed the 4096 bytes of `storage`.
std::vector<std::string> lines_of(std::string_view bytes, std::size_t chunk, std::size_t block) {
  static char storage[4096];
  memory_source source{bytes, chunk};
  line_input lines;
  start_lines(lines, source_of(source), storage, block);
  std::vector<std::string> found;
  std::string_view line;
  while (next_line(lines, &line)) {
    found.emplace_back(line);
    // The line is already in `found`, so the first one must carry number 1, not 0.
    EXPECT_EQ(lines.number, found.size());
  }
  return found;
}

TEST(FormatInput, SplitsLinesAtLfWithoutTheirCrWhateverTheBlocks) {
  // Ten bytes over the kept length: the case below expects the ten dropped, not given as a line of
  // their own, and "z" still read as the next line.
  const std::string long_line = std::string(kept_line_length + 10, 'a');
  const struct {
    std::string input;
    std::vector<std::string> lines;
    const char* why;
  } cases[] = {
      {"", {}, "no lines"},
      {"a\nb", {"a", "b"}, "a last line needs no line end"},
      {"a\r\nb\r\n", {"a", "b"}, "CR LF"},
      {"\n\n", {"", ""}, "empty lines"},
      {"a\rb\n", {"a\rb"}, "a CR inside a line stays"},
      {"a\r\r\n", {"a\r"}, "one CR is the line end's"},
      {long_line + "\r\nz", {std::string(kept_line_length, 'a'), "z"}, "a long line is cut"},
  };
  for (const auto& c : cases) {
    // A block of 1 parts every CR from its LF, 3 lets lines run over block ends, and 4096 holds
    // each short input whole.
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      EXPECT_EQ(lines_of(c.input, never, block), c.lines) << c.why << ", block " << block;
      EXPECT_EQ(lines_of(c.input, 1, block), c.lines) << c.why << ", a byte a read";
    }
  }
}

TEST(FormatInput, TakesPiecesAcrossBlocksAndStopsAtTheEnd) {
  const std::string bytes = "0123456789";
  static char storage[4];
  memory_source source{bytes};
  byte_input input = input_from(source_of(source), storage, sizeof storage);
  char piece[8];
  // Seven bytes are more than the 4-byte storage holds, so this one piece needs more than one
  // fill.
  ASSERT_EQ(take_bytes(input, piece, 7), 7U);
  EXPECT_EQ(std::string(piece, 7), "0123456");
  // Eight are asked for and three are left: the end shows as a short count, then as 0, with no
  // error.
  ASSERT_EQ(take_bytes(input, piece, 8), 3U);
  EXPECT_EQ(std::string(piece, 3), "789");
  EXPECT_EQ(take_bytes(input, piece, 1), 0U);
  EXPECT_EQ(input.error, 0);
}

TEST(FormatInput, AFailedReadEndsTheInputWithItsError) {
  const std::string bytes = "line\nline\nline\n";
  static char storage[4];
  memory_source source{bytes, 4};
  // The first 8 bytes are "line\nlin", so the failure falls inside the second line, after one
  // whole line.
  source.fail_at = 8;
  line_input lines;
  start_lines(lines, source_of(source), storage, sizeof storage);
  std::string_view line;
  EXPECT_TRUE(next_line(lines, &line));
  EXPECT_FALSE(next_line(lines, &line)) << "the line cut by the failure is not given";
  EXPECT_NE(lines.bytes.error, 0);
  EXPECT_FALSE(next_line(lines, &line));
}

}  // namespace
