#include "palette.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "memory_io.h"
#include "named_scanners.h"
#include "palette_cases.h"
#include "palette_samples.h"
#include "palette_with_scanner.h"
#include "reference_palette.h"

namespace {

using namespace test_support;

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
                       line_scanner scan = fastest_line_scanner,
                       palette_buffers& buffers = shared_buffers()) {
  const conversion_result result =
      convert_palette_with_scanner(buffers, source_of(source), sink_of(sink), scan);
  return {result, sink.bytes, source.reads, sink.writes};
}

// What the reference converter makes of `input`.
std::string reference_list(std::string_view input) {
  return reference::convert_palette(input).list;
}

// The output of a conversion cut off by a failure: the list without its "}" line.
std::string without_closing_line(std::string list) {
  list.resize(list.size() - 3);
  return list;
}

TEST(ConvertPalette, Table) {
  for (const conversion_case& c : conversion_cases) {
    EXPECT_EQ(reference_list(c.input), c.expected) << c.why << ": the reference converter";
    for (const named_scanner& m : both_scanners) {
      const outcome result = run_conversion({c.input}, {}, m.scan);
      EXPECT_EQ(result.result.status.side, failed_side::none) << c.why << ", " << m.name;
      EXPECT_EQ(result.output, c.expected) << c.why << ", " << m.name;
    }
  }
}

TEST(ConvertPalette, SameOutputWhateverTheReadSizes) {
  for (const named_scanner& m : both_scanners) {
    for (const std::size_t chunk : {1, 2, 3, 7, 64}) {
      for (const conversion_case& c : conversion_cases) {
        EXPECT_EQ(run_conversion({c.input, chunk}, {}, m.scan).output, c.expected)
            << c.why << " (reads of " << chunk << " bytes, " << m.name << ")";
      }
    }
  }
}

// Lines of every kind the converter tells apart, short enough that every read size up to past its
// whole length can be tried: each line is cut by a read's end at every place.
const std::string mixed_lines =
    "1 2 3\r\n255 128 0\r\n01 2 3\r\n\r\n7\r45\n6 7 8\r\n1/ 2 3\r\n9 :8 7\r\n"
    "4000 40 4\r\n-1 $FF 70000\r\n1 2 3";

TEST(ConvertPalette, EveryReadSizeOverMixedLines) {
  const std::string expected = reference_list(mixed_lines);
  for (const named_scanner& m : both_scanners) {
    for (std::size_t chunk = 1; chunk <= mixed_lines.size() + 8; ++chunk) {
      EXPECT_EQ(run_conversion({mixed_lines, chunk}, {}, m.scan).output, expected)
          << "reads of " << chunk << " bytes, " << m.name;
    }
  }
}

// Lines that the fast path converts, and lines that it leaves to the general path (a leading zero).
std::string fast_lines(int count) { return plain_palette_lines(count); }
std::string general_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += '0';
    lines += std::to_string(i) + " 2 3\r\n";
  }
  return lines;
}

// The ways a line is met: alone, as the last line (general path only); with more lines after it
// in the block (where the fast path looks at it first); after fast-path lines; after general-path
// lines.
struct line_setting {
  std::string before;
  std::string after;
  const char* name;
};

const line_setting line_settings[] = {
    {"", "", "alone"},
    {"", fast_lines(8), "before fast-path lines"},
    {fast_lines(8), "", "after fast-path lines"},
    {general_lines(8), "", "after general-path lines"},
    {fast_lines(8), fast_lines(8), "among fast-path lines"},
};

// `text` in `setting`, with a line end before the lines after it.
std::string placed(const line_setting& setting, const std::string& text) {
  std::string input = setting.before + text;
  if (!setting.after.empty()) {
    input += "\r\n";
    input += setting.after;
  }
  return input;
}

// `line`'s one entry, met in every setting, with both scanners and with reads of one byte: the
// output holds `entry` where the line stands.
void expect_entry_everywhere(const std::string& line, const std::string& entry) {
  const std::size_t opening_line_size = 3;
  for (const line_setting& setting : line_settings) {
    const std::string expected = without_closing_line(reference_list(setting.before)) + entry +
                                 reference_list(setting.after).substr(opening_line_size);
    for (const named_scanner& m : both_scanners) {
      for (const std::size_t chunk : {never, std::size_t{1}}) {
        EXPECT_EQ(run_conversion({placed(setting, line), chunk}, {}, m.scan).output, expected)
            << '"' << line << "\" " << setting.name << ", " << m.name << ", reads of " << chunk;
      }
    }
  }
}

// '/' and ':' are the bytes on either side of '0'-'9': a digit test off by one takes them for
// digits. Next to the digits of each field, and in their place, they make that field's value 0.
TEST(ConvertPalette, BytesNextToTheDigitsAreNoDigits) {
  const std::string fields[] = {"12", "34", "56"};
  for (const char neighbour : {'/', ':'}) {
    for (std::size_t field = 0; field < 3; ++field) {
      const std::string n(1, neighbour);
      const std::string f = fields[field];
      for (const std::string& spoilt : {n + f, f + n, f.substr(0, 1) + n + f.substr(1), n}) {
        std::string line;
        std::string entry = " ";
        for (std::size_t i = 0; i < 3; ++i) {
          line += (i == field ? spoilt : fields[i]) + (i < 2 ? " " : "");
          entry += (i == field ? "0" : fields[i]) + ",";
          entry += i < 2 ? " " : "\r\n";
        }
        expect_entry_everywhere(line, entry);
      }
    }
  }
}

// Lines that start like a plain line and turn out otherwise only at their end, where the fast
// path hands over to the general path.
TEST(ConvertPalette, LinesThatLeaveTheFastPathLate) {
  const struct {
    std::string line;
    std::string entry;
    const char* why;
  } cases[] = {
      {"1 2 3\r45\n6 7 8", " 1, 2, 3,\r\n 0, 7, 8,\r\n", "CR, digits, then an LF"},
      {"1 2 3\r\r\n4 5 6", " 1, 2, 3,\r\n 0, 0, 0,\r\n 4, 5, 6,\r\n", "CR CR LF"},
      {"1 2 3\r4 5 6", " 1, 2, 3,\r\n 4, 5, 6,\r\n", "CR without LF"},
      {"1 2 3 4", " 1, 2, 0,\r\n", "a fourth field"},
      {"1 2 3\n4 5 6", " 1, 2, 0,\r\n", "an LF without CR"},
      {"12345 1 2", " 12345, 1, 2,\r\n", "five digits"},
      {"1 2 03", " 1, 2, 3,\r\n", "a leading zero last"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_entry_everywhere(c.line, c.entry);
  }
}

// Lines of the common shape are read on a fast path when the 18 bytes from their start are all
// data of the block, else on the general path. Each line must give the same entry both
// ways, with either scanner: first with filler after it, then as the last line of the input.
TEST(ConvertPalette, FastAndGeneralPathsAgree) {
  const std::string filler = many_palette_lines(8);
  for (const named_scanner& m : both_scanners) {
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
        const std::string general = run_conversion({last_line}, {}, m.scan).output;
        EXPECT_EQ(general, reference_list(last_line)) << '"' << line << '"';
        const std::string with_filler = run_conversion({last_line + filler}, {}, m.scan).output;
        EXPECT_EQ(with_filler, reference_list(last_line + filler))
            << '"' << line << "\" ended by " << line_end.size() << " bytes, " << m.name;
      }
    }
  }
}

// Every line of three fields of 0 to 6 digits, each field with and without a leading zero, alone
// among plain lines and all in one input: the fast path must take exactly the plain shapes, and
// place each field where its length puts it.
TEST(ConvertPalette, EveryShapeOfFieldLengths) {
  constexpr std::size_t longest_field = 6;
  const std::string filler = many_palette_lines(8);
  std::vector<std::string> lines;
  for (std::size_t a = 0; a <= longest_field; ++a) {
    for (std::size_t b = 0; b <= longest_field; ++b) {
      for (std::size_t c = 0; c <= longest_field; ++c) {
        for (const char lead : {'9', '0'}) {
          const auto field = [lead](std::size_t length) {
            std::string digits = std::string("123456").substr(0, length);
            if (length > 0) {
              digits[0] = lead;
            }
            return digits;
          };
          lines.push_back(field(a) + " " + field(b) + " " + field(c) + "\r\n");
        }
      }
    }
  }
  std::string all_lines;
  for (const std::string& line : lines) {
    all_lines += line + filler;
  }
  for (const named_scanner& m : both_scanners) {
    for (const std::string& line : lines) {
      std::string input = filler;
      input.append(line).append(filler);
      ASSERT_EQ(run_conversion({input}, {}, m.scan).output, reference_list(input))
          << '"' << line << "\", " << m.name;
    }
    EXPECT_EQ(run_conversion({all_lines}, {}, m.scan).output, reference_list(all_lines)) << m.name;
  }
}

// Across input blocks and the output block's turns, with other lines among the plain ones and
// reads of odd sizes, both scanners give the reference's list.
TEST(ConvertPalette, BothScannersAgreeAcrossBlocks) {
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
  const std::string expected = reference_list(input);
  ASSERT_GT(expected.size(), 4 * palette_block_size);
  for (const named_scanner& m : both_scanners) {
    for (const std::size_t chunk : {never, std::size_t{4099}}) {
      EXPECT_EQ(run_conversion({input, chunk}, {}, m.scan).output, expected)
          << m.name << ", reads of " << chunk;
    }
  }
}

// Plain lines after a first line of `shift` spaces, cut to exactly `size` bytes, so that the last
// line is cut short wherever that falls.
std::string plain_lines_of_size(std::size_t size, std::size_t shift) {
  std::string lines(shift, ' ');
  lines += "\r\n";
  for (int i = 0; lines.size() < size; ++i) {
    lines += std::to_string(i % 10000) + " " + std::to_string(i % 256) + " 7\r\n";
  }
  lines.resize(size);
  return lines;
}

// A work space that was never used before, all zero, on the heap: where a scan reads stale bytes
// past the data or past the input block, the sanitizers or the list show it, as a used work space
// may hide it. The sizes are at and around the scanned window (16 bytes, and the 18 the fast path
// reads of a line), the span whose CRs are found at once (64 bytes, and 82 with a line's reach
// after it), their multiples and the end of the input block; right at a block's end, the lines
// are shifted through every place a plain line's end can take there.
TEST(ConvertPalette, InputSizesAroundWindowAndBlockEnds) {
  struct sized_input {
    std::size_t size;
    std::size_t shift;
  };
  constexpr std::size_t longest_plain_line = 14;
  std::vector<sized_input> inputs;
  for (const std::size_t end :
       {std::size_t{0}, std::size_t{8}, line_window, line_window + 2, 4 * line_window,
        line_ends_span + line_window + 2, 2 * line_ends_span + line_window + 2, palette_block_size,
        2 * palette_block_size}) {
    for (std::size_t size = end < 12 ? 0 : end - 12; size <= end + 12; ++size) {
      inputs.push_back({size, 0});
    }
    for (std::size_t shift = 1; end >= palette_block_size && shift <= longest_plain_line; ++shift) {
      inputs.push_back({end, shift});
      inputs.push_back({end + 100, shift});
    }
  }
  for (const sized_input& sized : inputs) {
    const std::string input = plain_lines_of_size(sized.size, sized.shift);
    const std::string expected = reference_list(input);
    for (const named_scanner& m : both_scanners) {
      for (const std::size_t chunk : {never, std::size_t{1000}}) {
        const auto fresh = std::make_unique<palette_buffers>();
        EXPECT_EQ(run_conversion({input, chunk}, {}, m.scan, *fresh).output, expected)
            << sized.size << " bytes, shifted by " << sized.shift << ", " << m.name << ", reads of "
            << chunk;
      }
    }
  }
}

// Plain lines of `size` bytes in all (at least 7): lines of 10 bytes, then one of 7 to 16.
std::string plain_lines_totalling(std::size_t size) {
  constexpr std::size_t longest_plain_line = 16;
  std::string lines;
  while (size - lines.size() > longest_plain_line) {
    lines += "12 345 6\r\n";
  }
  const std::size_t digits = size - lines.size() - 4;
  const std::size_t first = digits - 2 < 4 ? digits - 2 : 4;
  const std::size_t second = digits - first - 1 < 4 ? digits - first - 1 : 4;
  return lines + std::string(first, '7') + " " + std::string(second, '8') + " " +
         std::string(digits - first - second, '9') + "\r\n";
}

// Inputs whose data ends in each way a fast path's last span can meet, after plain lines that put
// that end at every offset of a span and of a line's reach from where the fast path starts: the
// bytes the source leaves after the data (as an earlier, longer read would) and those after a
// 0x1A make another list if they are read as data, so the list shows a span that runs past the
// data's end.
TEST(ConvertPalette, NothingPastTheDataIsRead) {
  const struct {
    std::string ending;
    std::string past_data;
    const char* why;
  } cases[] = {
      {"1 2 3\r", "\n4 5 6\r\n7 8 9\r\n", "its CR last, an LF after it"},
      {"1 2", " 3\r\n4 5 6\r\n", "a line cut short, its rest after it"},
      {"1 2 3\r\n", "4 5 6\r\n7 8 9\r\n", "a whole line, more lines after it"},
      {"1 2 3\r\n1 2\x1a 3\r\n4 5 6\r\n", "7 8 9\r\n", "a 0x1A in a line, its rest after it"},
      {"1 2 3\r\x1a\n4 5 6\r\n", "7 8 9\r\n", "a 0x1A between a CR and its LF"},
      {"1 2 3\r\n\x1a"
       "4 5 6\r\n",
       "7 8 9\r\n", "a 0x1A starting a line"},
  };
  // After a line that is not plain, which the general path takes, the fast path starts anew.
  const std::string general_line = "-1 2 3\r\n";
  constexpr std::size_t least_plain_bytes = 100;
  for (const auto& c : cases) {
    for (std::size_t plain_bytes = least_plain_bytes;
         plain_bytes < least_plain_bytes + line_ends_span + line_window + 2; ++plain_bytes) {
      const std::string input = general_line + plain_lines_totalling(plain_bytes) + c.ending;
      const std::string expected = reference_list(input);
      for (const named_scanner& m : both_scanners) {
        memory_source source{input};
        source.past_data = c.past_data;
        ASSERT_EQ(run_conversion(source, {}, m.scan).output, expected)
            << c.why << ", after " << plain_bytes << " bytes of plain lines, " << m.name;
      }
    }
  }
}

// An input block filled to its end, whose last lines are the shortest plain lines, with the place
// where the fast path starts moved through every offset of a span: the last span's lines are read
// as far as a line's reach, which must end within the block, in a work space that is fresh on the
// heap, so that the sanitizers see a read past its end.
TEST(ConvertPalette, TheLastSpanOfAFullBlockStaysInIt) {
  const std::string shortest_lines = plain_lines_totalling(7) + plain_lines_totalling(7);
  constexpr std::size_t shortest_line_count = 10;
  for (std::size_t shift = 0; shift < line_ends_span + line_window + 2; ++shift) {
    std::string input(shift, 'x');
    input += "\r\n";
    const std::size_t tail = shortest_line_count * shortest_lines.size() / 2;
    input += plain_lines_totalling(palette_block_size - input.size() - tail);
    for (std::size_t i = 0; i < shortest_line_count / 2; ++i) {
      input += shortest_lines;
    }
    ASSERT_EQ(input.size(), palette_block_size);
    const std::string expected = reference_list(input);
    for (const named_scanner& m : both_scanners) {
      const auto fresh = std::make_unique<palette_buffers>();
      ASSERT_EQ(run_conversion({input}, {}, m.scan, *fresh).output, expected)
          << "shifted by " << shift << ", " << m.name;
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

// A sink that fails for good and one that fails once and then takes writes again: either way what
// went before the failure is kept and nothing is written after it.
TEST(ConvertPalette, WriteFailureKeepsWhatWasWrittenAndWritesNoMore) {
  const std::string input = many_palette_lines(30000);  // output spans several blocks
  const std::string full = run_conversion({input}).output;
  ASSERT_GT(full.size(), 3 * palette_block_size);
  for (const bool fail_once : {false, true}) {
    for (const std::size_t fail_at :
         {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{65536},
          palette_block_size - 1, palette_block_size, palette_block_size + 5,
          2 * palette_block_size, full.size() - 3, full.size() - 1}) {
      memory_sink sink{{}, fail_at, fail_once};
      memory_source source{input};
      const conversion_result result =
          convert_palette(shared_buffers(), source_of(source), sink_of(sink));
      EXPECT_EQ(result.status.side, failed_side::output) << fail_at;
      EXPECT_EQ(result.status.error, ENOSPC) << fail_at;
      EXPECT_EQ(sink.bytes, full.substr(0, fail_at)) << fail_at << ", once: " << fail_once;
      EXPECT_EQ(sink.writes, sink.first_failed_write) << fail_at << ", once: " << fail_once;
    }
  }
  EXPECT_EQ(run_conversion({input}, {{}, full.size()}).output, full)
      << "a sink with just enough room";
}

// The entries of the lines complete before a read failure at `fail_at`, without the "}" line. A
// line counts once its CR and the byte after it have been read.
std::string entries_before(const std::string& input, std::size_t fail_at) {
  const std::size_t cut = fail_at < 2 ? std::string::npos : input.rfind('\r', fail_at - 2);
  return without_closing_line(
      reference_list(cut == std::string::npos ? "" : input.substr(0, cut + 1)));
}

// A source that fails for good and one that fails once and then has more: either way the entries
// of the lines read before are kept, and nothing is read after the failing read.
TEST(ConvertPalette, ReadFailureKeepsCompleteLinesAndReadsNoMore) {
  const std::string small = "1 2 3\r\n40 50 60\r77 88 99\r\n\r\n5 5 5";
  const std::string large = many_palette_lines(30000);
  struct read_case {
    const std::string& input;
    std::size_t chunk;
    std::size_t fail_at;
  };
  std::vector<read_case> cases;
  for (const std::size_t chunk : {1, 4, 1000}) {
    for (std::size_t fail_at = 0; fail_at <= small.size(); ++fail_at) {
      cases.push_back({small, chunk, fail_at});
    }
  }
  for (const std::size_t chunk : {std::size_t{1000}, palette_block_size}) {
    for (const std::size_t fail_at : {std::size_t{0}, 2 * chunk, 3 * chunk}) {
      cases.push_back({large, chunk, fail_at});
    }
  }
  for (const bool fail_once : {false, true}) {
    for (const read_case& c : cases) {
      memory_source source{c.input, c.chunk, c.fail_at, fail_once};
      memory_sink sink;
      const conversion_result result =
          convert_palette(shared_buffers(), source_of(source), sink_of(sink));
      const std::string where = std::to_string(c.fail_at) + " of " +
                                std::to_string(c.input.size()) + ", reads of " +
                                std::to_string(c.chunk) + (fail_once ? ", once" : "");
      EXPECT_EQ(result.status.side, failed_side::input) << where;
      EXPECT_EQ(result.status.error, EIO) << where;
      EXPECT_EQ(sink.bytes, entries_before(c.input, c.fail_at)) << where;
      EXPECT_EQ(source.reads, source.first_failed_read) << where;
    }
  }
}

// A read fails, and then the write of what was made before it fails too: the run's failure is the
// first one. The failures come before the output fills a block, so nothing was written before.
TEST(ConvertPalette, TheFirstOfTwoFailuresIsKept) {
  const std::string input = many_palette_lines(30000);
  for (const std::size_t fail_at : {std::size_t{0}, std::size_t{1000}, palette_block_size / 2}) {
    const outcome result = run_conversion({input, 1000, fail_at}, {{}, 0});
    EXPECT_EQ(result.result.status.side, failed_side::input) << fail_at;
    EXPECT_EQ(result.result.status.error, EIO) << fail_at;
    EXPECT_EQ(result.output, "") << fail_at;
  }
}

// The warnings tell what the input's bytes show, whichever path took its lines: each case alone,
// read in pieces of every small size, and then behind lines of either path, where the reference
// converter says what they must be. The LF warning names the line of the first LF that follows
// no CR.
TEST(ConvertPalette, WarnsOfByteOrderMarkAndLineFeedsWithoutCarriageReturn) {
  const std::string no_cr(300000, 'x');
  const std::string long_line(300, 'x');
  const struct {
    std::string input;
    bool byte_order_mark;
    std::uint64_t stray_line_feed_line;
    const char* why;
  } cases[] = {
      {"1 2 3\n4 5 6\n", false, 1, "LF line ends"},
      {"1 2 3\n", false, 1, "one LF line end"},
      {"\n", false, 1, "a lone LF"},
      {"1 2 3\r\n4 5 6\r\n", false, 0, "CR LF line ends"},
      {"1 2 3\r4 5 6\r", false, 0, "CR line ends"},
      {"", false, 0, "empty"},
      {"1 2 3", false, 0, "one line, no line end"},
      {"1 2 3\r\n4 5 6\r\n7 8 9\n", false, 3, "an LF line appended to CR LF lines"},
      {"1 2 3\r\n4 5 6\r\n7 8 9\n1 1 1\n", false, 3, "LF lines appended: the first is named"},
      {"1 2 3\n4 5 6\r\n", false, 1, "a CR later does not excuse it"},
      {"1 2 3\n4 5 6\n7 8 9\r", false, 1, "a CR at the very end"},
      {"1 2 3\r\n\n", false, 2, "an LF right after a CR LF"},
      {"1 2 3\r\r\n4\n", false, 3, "a CR alone ends a line too"},
      {"1 2 3\n\r\n", false, 1, "an LF right before a CR"},
      {"1\r\n2\r\n3 4\n\x1a", false, 3, "an LF right before the 0x1A"},
      {"1 2 3\n\x1a\r\n", false, 1, "a CR after the 0x1A does not count"},
      {"1 2 3\r\n\x1a\n", false, 0, "an LF after the 0x1A does not count"},
      {"\x1a\n", false, 0, "nothing before the 0x1A"},
      {long_line + "\n\r\n", false, 1, "an LF past the 255 bytes that count"},
      {no_cr + "\n" + no_cr, false, 1, "an LF in a line longer than a block"},
      {no_cr + no_cr + "\n", false, 1, "an LF at the end of a line of several blocks"},
      {"1 2 3\r\n" + no_cr + "\n" + no_cr + "\r\n", false, 2, "an LF deep in a line of blocks"},
      {"\xEF\xBB\xBF"
       "1 2 3\r\n",
       true, 0, "byte order mark"},
      {"\xEF\xBB\xBF", true, 0, "a byte order mark alone"},
      {"\xEF\xBB\xBF"
       "1 2 3\n4 5 6\n",
       true, 1, "both"},
      {"\xEF\xBB"
       "1 2 3\r\n",
       false, 0, "a part of a byte order mark"},
      {"\xEF\xBB\x1a\xBF", false, 0, "a byte order mark split by the input's end"},
      {"\xEF\xBB\r\xBF", false, 0, "a byte order mark split by a line end"},
      {"1 2 3\r\n\xEF\xBB\xBF"
       "4 5 6\r\n",
       false, 0, "its bytes on a later line"},
      {" \xEF\xBB\xBF", false, 0, "its bytes after a space"},
  };
  for (const auto& c : cases) {
    const reference::palette_result reference = reference::convert_palette(c.input);
    EXPECT_EQ(reference.byte_order_mark, c.byte_order_mark) << c.why << ": the reference";
    EXPECT_EQ(reference.stray_line_feed_line, c.stray_line_feed_line) << c.why << ": the reference";
    for (const std::size_t chunk :
         {never, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
      const outcome result = run_conversion({c.input, chunk});
      ASSERT_EQ(result.result.status.side, failed_side::none) << c.why;
      EXPECT_EQ(result.output, reference.list) << c.why << " (reads of " << chunk << ")";
      EXPECT_EQ(result.result.warnings.byte_order_mark, c.byte_order_mark)
          << c.why << " (reads of " << chunk << ")";
      EXPECT_EQ(result.result.warnings.stray_line_feed_line, c.stray_line_feed_line)
          << c.why << " (reads of " << chunk << ")";
    }
    for (const line_setting& setting : line_settings) {
      const std::string input = placed(setting, c.input);
      const reference::palette_result expected = reference::convert_palette(input);
      for (const named_scanner& m : both_scanners) {
        const outcome result = run_conversion({input}, {}, m.scan);
        EXPECT_EQ(result.output, expected.list) << c.why << ", " << setting.name << ", " << m.name;
        EXPECT_EQ(result.result.warnings.byte_order_mark, expected.byte_order_mark)
            << c.why << ", " << setting.name << ", " << m.name;
        EXPECT_EQ(result.result.warnings.stray_line_feed_line, expected.stray_line_feed_line)
            << c.why << ", " << setting.name << ", " << m.name;
      }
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
