#include "palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "palette_samples.h"

namespace {

using namespace std::string_literals;

constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

// Hands out `bytes` at most `chunk` at a time; the read that would pass `fail_at` fails instead.
struct string_source {
  std::string_view bytes;
  std::size_t chunk = never;
  std::size_t fail_at = never;
  std::size_t offset = 0;
  int reads = 0;
};

int read_string(void* context, char* buffer, std::size_t capacity, std::size_t* count) {
  auto& source = *static_cast<string_source*>(context);
  ++source.reads;
  if (source.offset == source.fail_at) {
    *count = 0;
    return EIO;
  }
  const std::size_t limit = std::min(source.fail_at, source.bytes.size());
  *count = std::min({capacity, source.chunk, limit - source.offset});
  std::memcpy(buffer, source.bytes.data() + source.offset, *count);
  source.offset += *count;
  return 0;
}

// Collects what is written; a write that would pass `fail_at` bytes keeps what fits and fails.
struct string_sink {
  std::string bytes;
  std::size_t fail_at = never;
  int writes = 0;
};

int write_string(void* context, const char* bytes, std::size_t size) {
  auto& sink = *static_cast<string_sink*>(context);
  ++sink.writes;
  const std::size_t room = sink.fail_at - std::min(sink.fail_at, sink.bytes.size());
  sink.bytes.append(bytes, std::min(size, room));
  return size <= room ? 0 : ENOSPC;
}

struct outcome {
  io_status status;
  std::string output;
};

outcome run_conversion(string_source source, string_sink sink = {}) {
  const io_status status = convert_palette({read_string, &source}, {write_string, &sink});
  return {status, sink.bytes};
}

// The full output for the given entry lines (each without its CR LF).
std::string palette_list(std::initializer_list<std::string_view> entries) {
  std::string list = "{\r\n";
  for (const std::string_view entry : entries) {
    list += entry;
    list += "\r\n";
  }
  return list + "}\r\n";
}

struct conversion_case {
  std::string input;
  std::string expected;
  const char* why;
};

std::string pad_spaces(std::size_t count) { return std::string(count, ' '); }
std::string zeros(std::size_t count) { return std::string(count, '0'); }

const conversion_case conversion_cases[] = {
    {"", palette_list({}), "empty file: just the braces"},
    {"255 128 0", palette_list({" 255, 128, 0,"}), "last line needs no line end"},
    {"255 128 0\r\n", palette_list({" 255, 128, 0,"}), "final line end adds no entry"},
    {"1 2 3\r\n4 5 6\r\n", palette_list({" 1, 2, 3,", " 4, 5, 6,"}), "two lines"},
    {"\r\n", palette_list({" 0, 0, 0,"}), "blank line is 0, 0, 0"},
    {"1 2 3\r\n\r\n", palette_list({" 1, 2, 3,", " 0, 0, 0,"}), "empty line before the end"},
    {"1 2 3\r", palette_list({" 1, 2, 3,"}), "CR alone ends a line"},
    {"1 2 3\r\r\n", palette_list({" 1, 2, 3,", " 0, 0, 0,"}), "CR CR LF: an empty second line"},
    {"1 2 3\r\n\n", palette_list({" 1, 2, 3,", " 0, 0, 0,"}), "second LF is a line's text"},
    {"1 2 3\r\n\n4 5 6", palette_list({" 1, 2, 3,", " 0, 5, 6,"}), "lone LF is an ordinary byte"},
    {"1 2 3\n4 5 6\n7 8 9\n", palette_list({" 1, 2, 0,"}), "LF line ends read as one line"},
    {"7", palette_list({" 0, 0, 7,"}), "one number is the third field"},
    {"1 2", palette_list({" 1, 0, 2,"}), "two numbers: second field empty"},
    {"1 2 3 ", palette_list({" 1, 2, 0,"}), "trailing space spoils the third field"},
    {"1  2 3", palette_list({" 1, 0, 0,"}), "two spaces: second field empty"},
    {"1 2  3", palette_list({" 1, 2, 3,"}), "third field's leading space is skipped"},
    {"1 2 3 4", palette_list({" 1, 2, 0,"}), "four numbers: third field is \"3 4\""},
    {" 1 2", palette_list({" 0, 1, 2,"}), "leading space: first field empty"},
    {"1\t2 3", palette_list({" 0, 0, 3,"}), "tab is no separator"},
    {"$FF $ff -$10", palette_list({" 255, 255, -16,"}), "hex fields"},
    {"+7 -0 007", palette_list({" 7, 0, 7,"}), "signs and leading zeros"},
    {"1.5 1e3 0x10", palette_list({" 0, 0, 0,"}), "invalid numbers become 0"},
    {"32767 32768 -32768", palette_list({" 32767, -32768, -32768,"}), "16-bit edges"},
    {"-32769 65535 65536", palette_list({" 32767, -1, 0,"}), "past 16 bits wraps"},
    {"70000 40000 -1", palette_list({" 4464, -25536, -1,"}), "low 16 bits kept"},
    {"$FFFF $8000 $7FFFFFFF", palette_list({" -1, -32768, -1,"}), "hex narrowed"},
    {"$100000000 $10000 $18000", palette_list({" 0, 0, -32768,"}), "hex past 32 bits is 0"},
    {"2147483648 -2147483648 -2147483649", palette_list({" 0, 0, 0,"}), "32-bit edges"},
    {"1\0 2 3"s, palette_list({" 0, 2, 3,"}), "NUL is an ordinary byte"},
    {"\xff\xfe 2 3\x80", palette_list({" 0, 2, 0,"}), "high bytes are ordinary bytes"},
    {"1 2 3\r\n4 5 6\x1a"
     "7 8 9\r\n",
     palette_list({" 1, 2, 3,", " 4, 5, 6,"}), "0x1A ends the input mid-line"},
    {"\x1a"
     "1 2 3",
     palette_list({}), "0x1A first: no entries"},
    {"1 2 3\r\x1a\r\n", palette_list({" 1, 2, 3,"}), "0x1A after a line end"},
    {"1 2 3\r\n\x1a", palette_list({" 1, 2, 3,"}), "0x1A at the end"},
    {"1 2 " + pad_spaces(246) + "12345", palette_list({" 1, 2, 12345,"}), "255 bytes: all used"},
    {"1 2 " + pad_spaces(247) + "12345", palette_list({" 1, 2, 1234,"}), "256 bytes: last cut"},
    {"1 2 " + pad_spaces(248) + "12345\r\n4 5 6", palette_list({" 1, 2, 123,", " 4, 5, 6,"}),
     "cut inside a number, rest of line skipped"},
    {"5 " + zeros(251) + "8 9", palette_list({" 5, 8, 0,"}), "cut right after a separator"},
    {"5 " + zeros(252) + "7 9", palette_list({" 5, 0, 7,"}), "cut right before a separator"},
    {"1 2 3" + std::string(300000, 'x') + "\r\n4 5 6", palette_list({" 1, 2, 0,", " 4, 5, 6,"}),
     "a line far longer than a block"},
    {"1 2 3" + std::string(1000, 'x') + "\x1a\r\n4 5 6", palette_list({" 1, 2, 0,"}),
     "0x1A in the skipped rest of a line"},
};

TEST(ConvertPalette, Table) {
  for (const conversion_case& c : conversion_cases) {
    const outcome result = run_conversion({c.input});
    EXPECT_EQ(result.status.side, failed_side::none) << c.why;
    EXPECT_EQ(result.output, c.expected) << c.why;
  }
}

TEST(ConvertPalette, SameOutputWhateverTheReadSizes) {
  for (const std::size_t chunk : {1, 2, 3, 7, 64}) {
    for (const conversion_case& c : conversion_cases) {
      EXPECT_EQ(run_conversion({c.input, chunk}).output, c.expected)
          << c.why << " (reads of " << chunk << " bytes)";
    }
  }
}

TEST(ConvertPalette, ReadsAndWritesInBlocks) {
  const std::string input = many_palette_lines(20000);
  string_source source{input};
  string_sink sink;
  ASSERT_EQ(convert_palette({read_string, &source}, {write_string, &sink}).side, failed_side::none);
  EXPECT_GT(sink.bytes.size(), 300000u);
  EXPECT_LE(source.reads, static_cast<int>(input.size() / 32768 + 2));
  EXPECT_LE(sink.writes, static_cast<int>(sink.bytes.size() / 32768 + 2));
}

TEST(ConvertPalette, WriteFailureKeepsWhatWasWritten) {
  const std::string input = many_palette_lines(30000);  // output spans several blocks
  const std::string full = run_conversion({input}).output;
  ASSERT_GT(full.size(), 3u * 131072);
  for (const std::size_t fail_at : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
                                    std::size_t{131071}, std::size_t{131072}, std::size_t{131073},
                                    std::size_t{262144}, full.size() - 3, full.size() - 1}) {
    string_sink sink{{}, fail_at};
    const outcome result = run_conversion({input}, sink);
    EXPECT_EQ(result.status.side, failed_side::output) << fail_at;
    EXPECT_EQ(result.status.error, ENOSPC) << fail_at;
    EXPECT_EQ(result.output, full.substr(0, fail_at)) << fail_at;
  }
  string_sink exact{{}, full.size()};
  EXPECT_EQ(run_conversion({input}, exact).output, full) << "a sink with just enough room";
}

TEST(ConvertPalette, ReadFailureKeepsTheEntriesOfCompleteLines) {
  const std::string input = "1 2 3\r\n40 50 60\r77 88 99\r\n\r\n5 5 5";
  for (const std::size_t chunk : {1, 4, 1000}) {
    for (std::size_t fail_at = 0; fail_at <= input.size(); ++fail_at) {
      // A line counts once its CR and the byte after it have been read.
      const std::size_t cut = fail_at < 2 ? std::string::npos : input.rfind('\r', fail_at - 2);
      const std::string complete = cut == std::string::npos ? "" : input.substr(0, cut + 1);
      std::string expected = run_conversion({complete}).output;
      expected.resize(expected.size() - 3);  // no "}" line
      const outcome result = run_conversion({input, chunk, fail_at});
      EXPECT_EQ(result.status.side, failed_side::input) << fail_at;
      EXPECT_EQ(result.status.error, EIO);
      EXPECT_EQ(result.output, expected) << "fail at " << fail_at << ", reads of " << chunk;
    }
  }
}

}  // namespace
