// The text formats' readers: what each file gives, as entries or as its fault and its line, in
// one table; the same whether the file comes whole or a byte a read, and across blocks.
#include "text_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "format_reads.h"

namespace {

using namespace test_support;
using kind = format_fault_kind;

// Picks the reader in read_text, so one table can hold cases of all three formats.
enum class text_format { gpl, jasc, hex };

// The bytes reach the reader at most `chunk` at a time, through a block of `block_size` bytes. The
// result should depend on neither, so tests vary both and expect the same entries and fault. The
// defaults give the file whole, through a block of 4096 bytes.
format_read read_text(text_format format, std::string_view bytes, std::size_t chunk = never,
                      std::size_t block_size = 4096) {
  switch (format) {
    case text_format::gpl:
      return read_with<line_input>(read_gimp_palette, bytes, chunk, block_size);
    case text_format::jasc:
      return read_with<line_input>(read_jasc_palette, bytes, chunk, block_size);
    // The hex case leaves the switch for the return below it, so every path returns a value
    // without a default label. A format added to the enum but not here would be read as hex.
    case text_format::hex:
      break;
  }
  return read_with<line_input>(read_hex_palette, bytes, chunk, block_size);
}

struct text_case {
  text_format format;
  std::string input;
  std::vector<std::string> entries;  // those handed on, before a fault too
  kind fault;
  std::uint64_t line;
  // The text at fault exactly as the file has it, such as "-3" or "#ff00ff00". It stays empty
  // where no single piece of text is to blame, as for a missing value or a wrong count.
  std::string field;
  const char* why;
};

const text_case text_cases[] = {
    {text_format::gpl,
     "GIMP Palette\nName: Sky\nColumns: 4\n#\n255   0   0\tRed\n  0 128 255\n",
     {"255 0 0", "0 128 255"},
     kind::none,
     0,
     "",
     "GIMP's own layout, LF lines"},
    {text_format::gpl,
     "GIMP Palette\r\nName: Sky\r\n1 2 3 Dark blue\r\n",
     {"1 2 3"},
     kind::none,
     0,
     "",
     "CR LF lines; a name of several words"},
    {text_format::gpl,
     "GIMP Palette\n\n# a comment\n\t7\t8  9\n\n# more\n10 11 12",
     {"7 8 9", "10 11 12"},
     kind::none,
     0,
     "",
     "tabs, blank and comment lines anywhere; no last line end"},
    {text_format::gpl,
     "GIMP Palette  \nName: a\n",
     {},
     kind::none,
     0,
     "",
     "spaces after the header; no entries"},
    {text_format::gpl,
     "GIMP Palette\n1 2 3\nName: late\n",
     {"1 2 3"},
     kind::not_a_number,
     3,
     "Name:",
     "a Name: line after the entries is no entry"},
    {text_format::gpl,
     "GIMP Palette\n  1   2   3\nName: late\n# a comment that fills the block's first run\n",
     {"1 2 3"},
     kind::not_a_number,
     3,
     "Name:",
     "a Name: line after an entry of GIMP's own layout is no entry"},
    {text_format::gpl,
     "GIMP palette\n1 2 3\n",
     {},
     kind::no_gimp_header,
     1,
     "",
     "the header's case counts"},
    {text_format::gpl, "", {}, kind::no_gimp_header, 1, "", "an empty file has no header"},
    {text_format::gpl, "1 2 3\n", {}, kind::no_gimp_header, 1, "", "entries with no header"},
    {text_format::gpl,
     "GIMP Palette\n1 2 3\n4 x 6\n",
     {"1 2 3"},
     kind::not_a_number,
     3,
     "x",
     "a field that is no number"},
    {text_format::gpl,
     "GIMP Palette\n1 2 -3\n",
     {},
     kind::not_a_number,
     2,
     "-3",
     "a sign is no part of a value"},
    {text_format::gpl,
     "GIMP Palette\n255 256 0\n",
     {},
     kind::over_255,
     2,
     "256",
     "a value over 255"},
    {text_format::gpl,
     "GIMP Palette\n99999999999999999999999 0 0\n",
     {},
     kind::over_255,
     2,
     "99999999999999999999999",
     "a value past 64 bits is over 255 too"},
    {text_format::gpl, "GIMP Palette\n1 2\n", {}, kind::no_value, 2, "", "two values"},
    {text_format::gpl,
     "GIMP Palette\n12,34,56\n",
     {},
     kind::not_a_number,
     2,
     "12,34,56",
     "commas are no separators"},
    {text_format::gpl,
     "GIMP Palette\n  1  12 255\tRed\n",
     {"1 12 255"},
     kind::none,
     0,
     "",
     "GIMP's own columns"},
    {text_format::gpl,
     "GIMP Palette\n255 300   0\tRed\n",
     {},
     kind::over_255,
     2,
     "300",
     "a value over 255 in GIMP's columns"},
    {text_format::gpl,
     "GIMP Palette\n  1   2   3x\n",
     {},
     kind::not_a_number,
     2,
     "3x",
     "GIMP's columns with no blank after them"},
    {text_format::gpl,
     "GIMP Palette\n1 1   2   3\n",
     {"1 1 2"},
     kind::none,
     0,
     "",
     "eleven bytes that are not GIMP's columns: a digit before a space in a column"},
    {text_format::gpl,
     "GIMP Palette\n 12 3 45 678\n",
     {"12 3 45"},
     kind::none,
     0,
     "",
     "eleven bytes that are not GIMP's columns: values of other widths"},
    {text_format::gpl,
     "GIMP Palette\n 1   2   3 x\n",
     {"1 2 3"},
     kind::none,
     0,
     "",
     "a value ending where a column would not"},
    {text_format::gpl,
     "GIMP Palette\n0007 0 00255\n",
     {"7 0 255"},
     kind::none,
     0,
     "",
     "leading zeros past three digits"},
    {text_format::gpl,
     "GIMP Palette\n x1   2   3\n",
     {},
     kind::not_a_number,
     2,
     "x1",
     "eleven bytes that are not GIMP's columns: a letter in a column"},
    {text_format::jasc,
     "JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 0 255\r\n",
     {"255 0 0", "0 0 255"},
     kind::none,
     0,
     "",
     "Paint Shop Pro's CR LF lines"},
    {text_format::jasc,
     "JASC-PAL\n0100\n1\n1 2 3\n\n",
     {"1 2 3"},
     kind::none,
     0,
     "",
     "LF lines and a blank line at the end"},
    {text_format::jasc, "JASC-PAL\n0100\n0\n", {}, kind::none, 0, "", "no entries"},
    {text_format::jasc,
     "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n",
     {"1 2 3", "4 5 6"},
     kind::jasc_too_few,
     6,
     "",
     "fewer entries than the count"},
    {text_format::jasc,
     "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n",
     {"1 2 3"},
     kind::jasc_too_many,
     5,
     "",
     "more entries than the count"},
    {text_format::jasc,
     "JASC-PAL\n0100\nsixteen\n",
     {},
     kind::no_jasc_count,
     3,
     "sixteen",
     "a count that is no number"},
    {text_format::jasc, "JASC-PAL\n0100\n", {}, kind::no_jasc_count, 3, "", "no count line"},
    {text_format::jasc,
     "JASC-PAL\n0101\n1\n1 2 3\n",
     {},
     kind::no_jasc_header,
     2,
     "",
     "another version"},
    {text_format::jasc, "GIMP Palette\n", {}, kind::no_jasc_header, 1, "", "another header"},
    {text_format::jasc,
     "JASC-PAL\n0100\n1\n1 2 3 255\n",
     {},
     kind::extra_text,
     4,
     "255",
     "a fourth value"},
    {text_format::jasc,
     "JASC-PAL\n0100\n1\n1 2 300\n",
     {},
     kind::over_255,
     4,
     "300",
     "a value over 255"},
    {text_format::hex,
     "ff0000\n#00FF80\r\n\n  0a0b0c  \n",
     {"255 0 0", "0 255 128", "10 11 12"},
     kind::none,
     0,
     "",
     "with and without #, either case, blank lines and spaces"},
    {text_format::hex, "ff000\n", {}, kind::not_hex_colour, 1, "ff000", "a short hex line"},
    {text_format::hex,
     "ffffff\n#ff00ff00\n",
     {"255 255 255"},
     kind::not_hex_colour,
     2,
     "#ff00ff00",
     "eight digits, with alpha"},
    {text_format::hex, "12345g\n", {}, kind::not_hex_colour, 1, "12345g", "a letter past f"},
    {text_format::hex, "#\n", {}, kind::not_hex_colour, 1, "#", "a # alone"},
    {text_format::hex, "", {}, kind::none, 0, "", "an empty file has no entries"},
};

TEST(TextFormats, ReadEachFileOfTheTableAsItsFormatSays) {
  for (const text_case& c : text_cases) {
    // Each file is read twice, whole and then a byte a read, so that a reader relying on a full
    // line being in the block at once would fail the second time.
    for (const std::size_t chunk : {never, std::size_t{1}}) {
      const format_read read = read_text(c.format, c.input, chunk);
      // A failed read and a fault in the text are reported apart, so the error stays 0 even for
      // the files that are at fault.
      EXPECT_EQ(read.result.error, 0) << c.why;
      EXPECT_EQ(read.entries, c.entries) << c.why << ", chunk " << chunk;
      EXPECT_EQ(read.result.fault.kind, c.fault) << c.why;
      EXPECT_EQ(read.result.fault.line, c.line) << c.why;
      // Made a std::string so that the characters are compared.
      EXPECT_EQ(std::string(read.result.fault.field), c.field) << c.why;
    }
  }
}

TEST(TextFormats, NameTheValueAndTheCountsAtFault) {
  // The value's place in its line counts from 0: "1 2" lacks the third value, place 2, and in "1 x
  // 3" the second, place 1, is no number.
  EXPECT_EQ(read_text(text_format::gpl, "GIMP Palette\n1 2\n").result.fault.value, 2);
  EXPECT_EQ(read_text(text_format::gpl, "GIMP Palette\n1 x 3\n").result.fault.value, 1);
  const format_fault few = read_text(text_format::jasc, "JASC-PAL\n0100\n3\n1 2 3\n").result.fault;
  // `count` is how many entries were there, `counted` how many the file's count line promised.
  EXPECT_EQ(few.count, 1U);
  EXPECT_EQ(few.counted, 3U);
}

// Many entries through a small block, lines split at every place, and a long name cut.
TEST(TextFormats, ReadEntriesAcrossBlocks) {
  std::string gpl = "GIMP Palette\n";
  std::string hex;
  std::vector<std::string> expected;
  // 3000 hex lines of 7 bytes come to 21000 bytes, more than five blocks of 4096.
  for (int i = 0; i < 3000; ++i) {
    // The three values step by 1, 7 and 13 modulo 256, so neighbouring entries always differ and a
    // lost, doubled or swapped line shows. Entry 40, for example, is 40, 280 % 256 = 24 and 520 %
    // 256 = 8.
    const int r = i % 256;
    const int g = i * 7 % 256;
    const int b = i * 13 % 256;
    // Names end in 0 to 49 letters, so the lines differ in length and their CR LF ends fall at
    // many places in a block.
    gpl += std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + "\tcolour " +
           std::string(static_cast<std::size_t>(i % 50), 'n') + "\r\n";
    // Six digits and the terminating null take 7 of the 8 bytes; no level is over 255, so none
    // needs a third digit.
    char text[8];
    static_cast<void>(std::snprintf(text, sizeof text, "%02x%02x%02x", r, g, b));
    hex += std::string(text) + "\n";
    expected.push_back(std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
  }
  // The name alone is three times kept_line_length. The entry before it must still be handed on,
  // and the rest of the line passed over, or its tail would be taken for a line of its own before
  // "4 5 6".
  gpl += "1 2 3 " + std::string(kept_line_length * 3, 'x') + "\n4 5 6\n";
  // Neither size is a multiple of a hex line's 7 bytes, so no block is filled by whole lines
  // alone. Many of the GIMP lines are longer than 37 bytes, so they cannot fit in the small block
  // at all.
  for (const std::size_t block : {std::size_t{37}, std::size_t{4096}}) {
    const format_read hex_read = read_text(text_format::hex, hex, never, block);
    EXPECT_EQ(hex_read.entries, expected) << block;
    const format_read gpl_read = read_text(text_format::gpl, gpl, never, block);
    // An ASSERT, since it must end the test here: the lines below step back two entries from the
    // end and take the last, which needs a list that long.
    ASSERT_EQ(gpl_read.entries.size(), expected.size() + 2) << block;
    EXPECT_EQ(std::vector<std::string>(gpl_read.entries.begin(), gpl_read.entries.end() - 2),
              expected);
    EXPECT_EQ(gpl_read.entries.back(), "4 5 6") << "the line after a long one";
    EXPECT_EQ(gpl_read.result.fault.kind, kind::none);
  }
}

// A line among many of a format's common layout, which are read in runs from the block, and what
// it gives: its entry, none, or its fault.
struct layout_case {
  // Without its LF, which expect_cases_among_runs adds; a case ending in "\r" so becomes a CR LF
  // line.
  std::string line;
  std::string entry;  // empty for none
  kind fault;
  const char* why;
};

// Near misses of the layout with values in bytes 0-2, 4-6 and 8-10 and a space between. A run must
// not accept a line by its first eleven bytes alone: "  1   2   3456" would pass as 1 2 3, but its
// last value is 3456, over 255. The two long names have 15 and 16 bytes, on either side of the
// limit.
const layout_case gimp_layout_cases[] = {
    {"  7  42 255\tIndex 7", "7 42 255", kind::none, "GIMP's own layout with a name"},
    {"255   0  10", "255 0 10", kind::none, "no name"},
    {"  0   0   0\t", "0 0 0", kind::none, "a tab and no name"},
    {"  1   2   3\t123456789012345", "1 2 3", kind::none, "the longest name the run looks at"},
    {"  1   2   3\t1234567890123456", "1 2 3", kind::none, "a name one byte longer"},
    {"  1   2   3\tIndex 1\r", "1 2 3", kind::none, "a name and a CR"},
    {"  1   2   3\r", "1 2 3", kind::none, "no name and a CR"},
    {"  1   2   3 Index 1", "1 2 3", kind::none, "a space before the name"},
    {"  1   2   3\tname\twith tabs", "1 2 3", kind::none, "tabs in the name"},
    {"007 008 009", "7 8 9", kind::none, "leading zeros"},
    {" 1   2   3", "1 2 3", kind::none, "one column short"},
    {"  1  2   3", "1 2 3", kind::none, "a column short in the middle"},
    {"  1\t  2   3", "1 2 3", kind::none, "a tab between the values"},
    {"4 2   0   0", "4 2 0", kind::none, "\"4 2\" is two values"},
    {"0 7   0   0", "0 7 0", kind::none, "\"0 7\" is two values"},
    {"  1   2   3456", "", kind::over_255, "a value of four digits"},
    {"256   0   0\tIndex 1", "", kind::over_255, "red over 255"},
    {"  0 300   0", "", kind::over_255, "green over 255"},
    {"  0   0 999", "", kind::over_255, "blue over 255"},
    {"  x   2   3", "", kind::not_a_number, "a letter in a column"},
    {"  1   2  x3", "", kind::not_a_number, "a letter before a digit"},
    {"  1   2   ", "", kind::no_value, "no blue value"},
    {"  1   2    ", "", kind::no_value, "blue's columns all spaces"},
    {"  1   2  3 ", "1 2 3", kind::none, "a space in blue's last column"},
    {"  1x  2   3", "", kind::not_a_number, "no space after red"},
    {"  1   2x  3", "", kind::not_a_number, "no space after green"},
    {"# 1   2   3", "", kind::none, "a comment"},
    {"", "", kind::none, "a blank line"},
    {"Name: late", "", kind::not_a_number, "a Name: line after the entries"},
};

// Length alone does not tell a good line: "ff00800" has the seven bytes of "#ff0080", and "#ff008"
// the six of "ff0080", yet both are faults. Blanks are passed over around a colour but not inside
// it.
const layout_case hex_layout_cases[] = {
    {"#ff0080", "255 0 128", kind::none, "with a #"},
    {"ff0080", "255 0 128", kind::none, "without one"},
    {"#FFA0bC", "255 160 188", kind::none, "either case"},
    {"#ff0080\r", "255 0 128", kind::none, "a CR"},
    {" #ff0080 ", "255 0 128", kind::none, "blanks around it"},
    {"", "", kind::none, "a blank line"},
    {"#ff008", "", kind::not_hex_colour, "five digits"},
    {"#ff00800", "", kind::not_hex_colour, "seven digits"},
    {"ff00800", "", kind::not_hex_colour, "seven digits without a #"},
    {"#ff0080ff", "", kind::not_hex_colour, "eight digits"},
    {"#ff0g80", "", kind::not_hex_colour, "a letter past f"},
    {"#ff 080", "", kind::not_hex_colour, "a space inside"},
    {"##ff0080", "", kind::not_hex_colour, "two #"},
};

// Lines of a format's common layout: `before`, whose entries are `entries_before`, then the line
// of each case, then 1000 times `after`, whose entry is `after_entry`. The entries and the fault
// are those the case gives, whether the file is read whole, a byte at a time (which no run
// reads), or in reads that end blocks inside lines.
void expect_cases_among_runs(text_format format, const std::string& before,
                             const std::vector<std::string>& entries_before,
                             const std::string& after, const std::string& after_entry,
                             const layout_case* cases, std::size_t case_count) {
  // Enough lines to reach past the block that holds the case: even the 8-byte hex lines come to
  // 8000 bytes.
  std::string lines_after;
  for (int i = 0; i < 1000; ++i) {
    lines_after.append(after).append("\n");
  }
  const std::uint64_t line = std::count(before.begin(), before.end(), '\n') + 1;
  for (const layout_case& c : std::span(cases, case_count)) {
    std::vector<std::string> expected = entries_before;
    // Blank lines, comments and faults all add no entry; the fault's kind tells them apart.
    if (!c.entry.empty()) {
      expected.push_back(c.entry);
    }
    // A reader stops at its first fault, so the 1000 entries after the case are expected only
    // where it has none.
    if (c.fault == kind::none) {
      expected.insert(expected.end(), 1000, after_entry);
    }
    std::string file = before;
    file.append(c.line).append("\n").append(lines_after);
    // Reads of 777 bytes do not add up to a block: five make 3885, which leaves 211 bytes of a
    // block of 4096.
    for (const std::size_t chunk : {never, std::size_t{1}, std::size_t{777}}) {
      // A block of 4096 bytes holds exactly 512 lines of "#010203" with their LF; 4099 leaves
      // three bytes over, so the two sizes cut the lines at different places.
      for (const std::size_t block : {std::size_t{4096}, std::size_t{4099}}) {
        const format_read read = read_text(format, file, chunk, block);
        EXPECT_EQ(read.entries, expected) << c.why << ", chunk " << chunk << ", block " << block;
        EXPECT_EQ(read.result.fault.kind, c.fault) << c.why;
        // The line is 0 when there is no fault, not the last line read.
        EXPECT_EQ(read.result.fault.line, c.fault == kind::none ? 0 : line) << c.why;
      }
    }
  }
}

// Lines of every length a run takes, with names and without.
TEST(TextFormats, ReadGimpsOwnLayoutInRunsAsLineByLine) {
  std::string before = "GIMP Palette\nName: runs\n";
  std::vector<std::string> entries_before;
  for (int i = 0; i < 300; ++i) {
    char text[64];
    // Pads each value to three columns, GIMP's own layout: for i = 5 the line is "  5  35  65",
    // while the entry expected for it below is "5 35 65".
    static_cast<void>(
        std::snprintf(text, sizeof text, "%3d %3d %3d", i % 256, i * 7 % 256, i * 13 % 256));
    before.append(text);
    // Every third line has no name and no tab. The others have a tab and 0 to 16 letters, so they
    // include a tab with nothing after it (i = 17) and a name one byte past the 15 a run looks at
    // (i = 16).
    if (i % 3 != 0) {
      before.append("\t").append(static_cast<std::size_t>(i % 17), 'n');
    }
    before.append("\n");
    entries_before.push_back(std::to_string(i % 256) + " " + std::to_string(i * 7 % 256) + " " +
                             std::to_string(i * 13 % 256));
  }
  expect_cases_among_runs(text_format::gpl, before, entries_before, "  1   2   3\tIndex ", "1 2 3",
                          gimp_layout_cases, std::size(gimp_layout_cases));
}

// Lines with a # and without, in turn and in stretches.
TEST(TextFormats, ReadHexColoursInRunsAsLineByLine) {
  std::string before;
  std::vector<std::string> entries_before;
  for (int i = 0; i < 300; ++i) {
    char text[16];
    static_cast<void>(std::snprintf(text, sizeof text, "%s%02x%02x%02x\n",
                                    i % 7 < 3 || i % 2 == 0 ? "#" : "", i % 256, i * 7 % 256,
                                    i * 13 % 256));
    before.append(text);
    entries_before.push_back(std::to_string(i % 256) + " " + std::to_string(i * 7 % 256) + " " +
                             std::to_string(i * 13 % 256));
  }
  expect_cases_among_runs(text_format::hex, before, entries_before, "#010203", "1 2 3",
                          hex_layout_cases, std::size(hex_layout_cases));
}

TEST(TextFormats, AFailedReadIsTheReadersResult) {
  std::string gpl = "GIMP Palette\n";
  // With the 13 bytes of the header line, the file has 6013 bytes, so the failure set at 3000
  // comes about halfway.
  for (int i = 0; i < 1000; ++i) {
    gpl += "1 2 3\n";
  }
  static char block[512];
  memory_source source{gpl, 100};
  source.fail_at = 3000;
  line_input lines;
  // The lines must be started on their source and block before a reader is given them; block,
  // source and lines all have to last until the reader returns.
  start_lines(lines, source_of(source), block, sizeof block);
  std::vector<std::string> entries;
  const format_result result = read_gimp_palette(lines, {take_entry_text, &entries});
  // The failure comes back as `error` with no fault beside it: text cut short by a failed read
  // must not be blamed on the file.
  EXPECT_NE(result.error, 0);
  EXPECT_EQ(result.fault.kind, kind::none);
  // Entries handed on before the failure are not taken back, so a caller has to look at the result
  // before it relies on them. How many there are is left open; there must be some, but not all
  // 1000.
  EXPECT_FALSE(entries.empty());
  EXPECT_LT(entries.size(), 1000U);
}

}  // namespace
