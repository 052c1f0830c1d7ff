#include "palette.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "memory_io.h"
#include "palette_samples.h"

namespace {

using namespace std::string_literals;

struct outcome {
  conversion_result result;
  std::string output;
  int reads;
  int writes;
};

// The work space of the tests' conversions: static, as the blocks are large.
palette_buffers& shared_buffers() {
  static palette_buffers buffers;
  return buffers;
}

outcome run_conversion(memory_source source, memory_sink sink = {},
                       line_scan scan = line_scan::fastest) {
  const conversion_result result =
      convert_palette(shared_buffers(), source_of(source), sink_of(sink), scan);
  return {result, sink.bytes, source.reads, sink.writes};
}

// The tables run both ways of finding the common lines, which must give the same lists.
constexpr line_scan both_scans[] = {line_scan::fastest, line_scan::portable};

const char* name_of(line_scan scan) {
  return scan == line_scan::fastest ? "fastest scan" : "portable scan";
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
    {"\xEF\xBB\xBF"
     "1 2 3\r\n",
     palette_list({" 0, 2, 3,"}), "a byte order mark spoils 1"},
};

TEST(ConvertPalette, Table) {
  for (const line_scan scan : both_scans) {
    for (const conversion_case& c : conversion_cases) {
      const outcome result = run_conversion({c.input}, {}, scan);
      EXPECT_EQ(result.result.status.side, failed_side::none) << c.why << ", " << name_of(scan);
      EXPECT_EQ(result.output, c.expected) << c.why << ", " << name_of(scan);
    }
  }
}

TEST(ConvertPalette, SameOutputWhateverTheReadSizes) {
  for (const line_scan scan : both_scans) {
    for (const std::size_t chunk : {1, 2, 3, 7, 64}) {
      for (const conversion_case& c : conversion_cases) {
        EXPECT_EQ(run_conversion({c.input, chunk}, {}, scan).output, c.expected)
            << c.why << " (reads of " << chunk << " bytes, " << name_of(scan) << ")";
      }
    }
  }
}

TEST(ConvertPalette, ReadsAndWritesInBlocks) {
  const std::string input = many_palette_lines(20000);
  const outcome result = run_conversion({input});
  ASSERT_EQ(result.result.status.side, failed_side::none);
  EXPECT_GT(result.output.size(), 300000u);
  EXPECT_LE(result.reads, static_cast<int>(input.size() / 32768 + 2));
  EXPECT_LE(result.writes, static_cast<int>(result.output.size() / 32768 + 2));
}

TEST(ConvertPalette, WriteFailureKeepsWhatWasWritten) {
  const std::string input = many_palette_lines(30000);  // output spans several blocks
  const std::string full = run_conversion({input}).output;
  ASSERT_GT(full.size(), 3u * 131072);
  for (const std::size_t fail_at : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
                                    std::size_t{131071}, std::size_t{131072}, std::size_t{131073},
                                    std::size_t{262144}, full.size() - 3, full.size() - 1}) {
    const outcome result = run_conversion({input}, {{}, fail_at});
    EXPECT_EQ(result.result.status.side, failed_side::output) << fail_at;
    EXPECT_EQ(result.result.status.error, ENOSPC) << fail_at;
    EXPECT_EQ(result.output, full.substr(0, fail_at)) << fail_at;
  }
  EXPECT_EQ(run_conversion({input}, {{}, full.size()}).output, full)
      << "a sink with just enough room";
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
      EXPECT_EQ(result.result.status.side, failed_side::input) << fail_at;
      EXPECT_EQ(result.result.status.error, EIO);
      EXPECT_EQ(result.output, expected) << "fail at " << fail_at << ", reads of " << chunk;
    }
  }
}

// Lines of the common shape are read on a fast path when at least a plain line's length of input
// follows them in the block, else on the general path. Each line must give the same entry both
// ways, and with either scan: first with filler after it, then as the last line of the input.
TEST(ConvertPalette, FastAndGeneralPathsAgree) {
  const std::string filler = many_palette_lines(8);
  for (const line_scan scan : both_scans) {
    for (const std::string& line : std::initializer_list<std::string>{"0 0 0",
                                                                      "1 2 3",
                                                                      "9999 9999 9999",
                                                                      "1 22 4444",
                                                                      "4444 1 22",
                                                                      "10 200 3000",
                                                                      "01 2 3",
                                                                      "1 02 3",
                                                                      "1 2 03",
                                                                      "1 2 30",
                                                                      "1 2",
                                                                      "00000 00000 00000",
                                                                      "99999 99999 99999",
                                                                      "32767 32768 65535",
                                                                      "007 070 700",
                                                                      "12345 6 78901",
                                                                      "0 1",
                                                                      "7",
                                                                      "1  2 3",
                                                                      "1 2  3",
                                                                      "123456 1 2",
                                                                      "1 123456 2",
                                                                      "1 2 123456",
                                                                      "1 2 3 ",
                                                                      " 1 2 3",
                                                                      "+1 2 3",
                                                                      "-1 2 3",
                                                                      "$1 2 3",
                                                                      "1 2 $3",
                                                                      "1 2 3\n",
                                                                      "1 2 3\t",
                                                                      "1 2 3x",
                                                                      "65536 65537 99999",
                                                                      "0 00 000",
                                                                      "12345 12345 12345",
                                                                      "123456 12345 1234",
                                                                      std::string(64, '7'),
                                                                      "1 2 " + std::string(62, '7'),
                                                                      std::string(70, ' ')}) {
      for (const std::string line_end : {"\r\n", "\r", "\r\r\n", "\n\r\n"}) {
        const std::string last_line = line + line_end;
        const std::string general = run_conversion({last_line}, {}, scan).output;
        std::string followed = last_line;
        followed += filler;
        const std::string with_filler = run_conversion({followed}, {}, scan).output;
        const std::string expected_start = general.substr(0, general.size() - 3);  // without "}"
        EXPECT_EQ(with_filler.substr(0, expected_start.size()), expected_start)
            << '"' << line << "\" ended by " << line_end.size() << " bytes, " << name_of(scan);
        EXPECT_EQ(with_filler.size() - general.size(),
                  run_conversion({filler}, {}, scan).output.size() - palette_list({}).size())
            << '"' << line << "\", " << name_of(scan);
      }
    }
  }
}

// Across input blocks and the turns of the output blocks, with other lines among the plain ones
// and reads of odd sizes, both scans give the same list.
TEST(ConvertPalette, BothScansAgreeAcrossBlocks) {
  std::string input;
  const std::string plain = plain_palette_lines(60000);
  std::size_t line_start = 0;
  for (int line = 0; line_start < plain.size(); ++line) {
    const std::size_t line_end = plain.find('\n', line_start) + 1;
    input.append(plain, line_start, line_end - line_start);
    if (line % 997 == 0) {
      input += "0012 7 12345\r\n";
    }
    line_start = line_end;
  }
  const outcome portable = run_conversion({input}, {}, line_scan::portable);
  ASSERT_GT(portable.output.size(), palette_output_blocks * palette_block_size);
  EXPECT_EQ(run_conversion({input}, {}, line_scan::fastest).output, portable.output);
  EXPECT_EQ(run_conversion({input, 4099}, {}, line_scan::fastest).output, portable.output);
  EXPECT_EQ(run_conversion({input, 4099}, {}, line_scan::portable).output, portable.output);
}

TEST(ConvertPalette, WarnsOfByteOrderMarkAndLineFeedsWithoutCarriageReturn) {
  const std::string no_cr(300000, 'x');
  const struct {
    std::string input;
    bool byte_order_mark;
    bool lf_without_cr;
    const char* why;
  } cases[] = {
      {"1 2 3\n4 5 6\n", false, true, "LF line ends"},
      {"1 2 3\n", false, true, "one LF line end"},
      {"\n", false, true, "a lone LF"},
      {"1 2 3\r\n4 5 6\r\n", false, false, "CR LF line ends"},
      {"1 2 3\r4 5 6\r", false, false, "CR line ends"},
      {"", false, false, "empty"},
      {"1 2 3", false, false, "one line, no line end"},
      {"1 2 3\n4 5 6\r\n", false, false, "one CR is enough"},
      {"1 2 3\n4 5 6\n7 8 9\r", false, false, "a CR at the very end"},
      {"1 2 3\n\x1a\r\n", false, true, "a CR after the 0x1A does not count"},
      {"1 2 3\x1a\n", false, false, "an LF after the 0x1A does not count"},
      {"\x1a\n", false, false, "nothing before the 0x1A"},
      {no_cr + "\n" + no_cr, false, true, "an LF in a line longer than a block"},
      {no_cr + no_cr + "\n", false, true, "an LF at the end of a line of several blocks"},
      {no_cr + "\n" + no_cr + "\r\n", false, false, "a CR after blocks of LF lines"},
      {"\xEF\xBB\xBF"
       "1 2 3\r\n",
       true, false, "byte order mark"},
      {"\xEF\xBB\xBF", true, false, "a byte order mark alone"},
      {"\xEF\xBB\xBF"
       "1 2 3\n4 5 6\n",
       true, true, "both"},
      {"\xEF\xBB"
       "1 2 3\r\n",
       false, false, "a part of a byte order mark"},
      {"\xEF\xBB\r\xBF", false, false, "a byte order mark split by a line end"},
      {"1 2 3\r\n\xEF\xBB\xBF"
       "4 5 6\r\n",
       false, false, "its bytes on a later line"},
      {" \xEF\xBB\xBF", false, false, "its bytes after a space"},
  };
  for (const std::size_t chunk :
       {never, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    for (const auto& c : cases) {
      const outcome result = run_conversion({c.input, chunk});
      ASSERT_EQ(result.result.status.side, failed_side::none) << c.why;
      EXPECT_EQ(result.result.warnings.byte_order_mark, c.byte_order_mark)
          << c.why << " (reads of " << chunk << ")";
      EXPECT_EQ(result.result.warnings.lf_without_cr, c.lf_without_cr)
          << c.why << " (reads of " << chunk << ")";
    }
  }
}

// A transient fault shows whether the converter stops at the first failure: a sink that fails one
// write and then accepts again, and a source that fails one read and then has more.
TEST(ConvertPalette, NothingIsWrittenAfterAWriteFails) {
  const std::string input = many_palette_lines(30000);
  const std::string full = run_conversion({input}).output;
  ASSERT_GT(full.size(), 3 * palette_block_size);
  for (const std::size_t fail_at : {std::size_t{0}, std::size_t{5}, palette_block_size + 5,
                                    2 * palette_block_size, full.size() - 1}) {
    memory_sink sink{{}, fail_at, true};
    memory_source source{input};
    const conversion_result result =
        convert_palette(shared_buffers(), source_of(source), sink_of(sink));
    EXPECT_EQ(result.status.side, failed_side::output) << fail_at;
    EXPECT_EQ(result.status.error, ENOSPC) << fail_at;
    EXPECT_EQ(sink.bytes, full.substr(0, fail_at)) << fail_at;
    EXPECT_EQ(sink.writes, static_cast<int>(fail_at / palette_block_size) + 1)
        << "the failing write is the last, at " << fail_at;
  }
}

TEST(ConvertPalette, NothingIsReadAfterAReadFails) {
  const std::string input = many_palette_lines(30000);
  for (const std::size_t chunk : {std::size_t{1000}, palette_block_size}) {
    ASSERT_GT(input.size(), 3 * chunk);
    for (const std::size_t fail_at : {std::size_t{0}, 2 * chunk, 3 * chunk}) {
      memory_source source{input, chunk, fail_at, true};
      memory_sink sink;
      const conversion_result result =
          convert_palette(shared_buffers(), source_of(source), sink_of(sink));
      EXPECT_EQ(result.status.side, failed_side::input) << fail_at;
      EXPECT_EQ(source.reads, static_cast<int>(fail_at / chunk) + 1)
          << "the failing read is the last, at " << fail_at;
      // The entries of the lines complete before the failure, without the "}" line.
      const std::size_t cut = fail_at < 2 ? std::string::npos : input.rfind('\r', fail_at - 2);
      const std::string complete = cut == std::string::npos ? "" : input.substr(0, cut + 1);
      std::string expected = run_conversion({complete}).output;
      expected.resize(expected.size() - 3);
      EXPECT_EQ(sink.bytes, expected) << fail_at;
    }
  }
}

// A conversion keeps its state in its own work space: one started from within another, as the
// outer one's source reads, leaves the outer one's result whole.
struct nesting_source {
  memory_source outer;
  std::string inner_output;
};

int read_and_convert_another(void* context, char* buffer, std::size_t capacity,
                             std::size_t* count) {
  auto& nesting = *static_cast<nesting_source*>(context);
  if (nesting.inner_output.empty()) {
    const auto inner_buffers = std::make_unique<palette_buffers>();
    const std::string inner_input = many_palette_lines(9000);
    memory_source inner{inner_input, 777};
    memory_sink sink;
    static_cast<void>(convert_palette(*inner_buffers, source_of(inner), sink_of(sink)));
    nesting.inner_output = sink.bytes;
  }
  return read_memory(&nesting.outer, buffer, capacity, count);
}

TEST(ConvertPalette, ConversionsInSeparateWorkSpacesAreIndependent) {
  const std::string outer_input = many_palette_lines(20000);
  nesting_source nesting{{outer_input, 1000}, {}};
  memory_sink sink;
  const conversion_result result =
      convert_palette(shared_buffers(), {read_and_convert_another, &nesting}, sink_of(sink));
  EXPECT_EQ(result.status.side, failed_side::none);
  EXPECT_EQ(sink.bytes, run_conversion({outer_input}).output);
  EXPECT_EQ(nesting.inner_output, run_conversion({many_palette_lines(9000)}).output);
}

}  // namespace
