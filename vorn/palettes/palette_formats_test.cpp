// The formats' names, the format a name's end picks, the reading each takes, the one line of each
// fault, and each format read through the one entry point.
#include "palette_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_reads.h"
#include "tool_run.h"

namespace {

using namespace test_support;
using kind = format_fault_kind;

// The refused names cover a wrong case, an ending that names no format, an empty name and a
// trailing space.
TEST(PaletteFormats, NamesEachFormatAndNoOther) {
  const struct {
    const char* name;
    bool known;
    palette_format format;
  } cases[] = {
      {"gpl", true, palette_format::gpl},         {"jasc", true, palette_format::jasc},
      {"act", true, palette_format::act},         {"hex", true, palette_format::hex},
      {"png", true, palette_format::png},         {"raw", true, palette_format::raw},
      {"classic", true, palette_format::classic}, {"GPL", false, palette_format::classic},
      {"pal", false, palette_format::classic},    {"", false, palette_format::classic},
      {"gpl ", false, palette_format::classic},
  };
  for (const auto& c : cases) {
    // Set to classic before the call, which is also what the rows of refused names expect: a
    // refusal that wrote another format would show.
    palette_format format = palette_format::classic;
    EXPECT_EQ(format_named(c.name, &format), c.known) << c.name;
    EXPECT_EQ(format, c.format) << c.name;
  }
}

// The classic rows are the near misses: formats that have no ending (.raw, .jasc), upper case, an
// ending that is not last, a name that is nothing but the ending, a slash after it, and an ending
// without its dot.
TEST(PaletteFormats, TheNamesEndPicksTheFormatAndElseTheClassicOne) {
  const struct {
    const char* path;
    palette_format format;
  } cases[] = {
      {"art/sky.gpl", palette_format::gpl}, {"sky.act", palette_format::act},
      {"sky.hex", palette_format::hex},     {"dir.png/sky.png", palette_format::png},
      {"sky.pal", palette_format::classic}, {"o.pal", palette_format::classic},
      {"sky.raw", palette_format::classic}, {"sky.jasc", palette_format::classic},
      {"sky.GPL", palette_format::classic}, {"sky.gpl.pal", palette_format::classic},
      {".gpl", palette_format::classic},    {"sky.gpl/", palette_format::classic},
      {"skygpl", palette_format::classic},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_of_name(c.path), c.format) << c.path;
  }
}

TEST(PaletteFormats, EightBitFormatsAreDrawnAsTheyAreAndTheOthersByTheirRange) {
  palette_range six_bit_range = empty_range();
  // One entry with 63 as its highest value, a range that reads as 6-bit when the range decides. An
  // eight_bit answer below therefore shows that the range was not asked.
  widen_range(six_bit_range, {0, {1, 2, 63}});
  for (const palette_format format :
       {palette_format::gpl, palette_format::jasc, palette_format::act, palette_format::hex,
        palette_format::png}) {
    EXPECT_TRUE(holds_8_bit_colours(format));
    EXPECT_EQ(reading_for({format, false}, six_bit_range), level_reading::eight_bit);
    // With levels asked for, the values arrive already scaled, so the reading has to be 6-bit.
    EXPECT_EQ(reading_for({format, true}, six_bit_range), level_reading::six_bit);
  }
  // The same range and no flag: here the values alone give the 6-bit reading.
  for (const palette_format format : {palette_format::classic, palette_format::raw}) {
    EXPECT_FALSE(holds_8_bit_colours(format));
    EXPECT_EQ(reading_for({format, false}, six_bit_range), level_reading::six_bit);
  }
}

// The first part reads a small palette in each of five formats, the second reads one through the
// 6-bit scaling. The act row is 768 bytes of 80 hex, which makes 256 entries of 128 128 128.
TEST(PaletteFormats, ReadsEachFormatThroughOneEntryPointWithLevelsOnRequest) {
  const struct {
    palette_format format;
    std::string input;
    std::vector<std::string> entries;
  } cases[] = {
      {palette_format::gpl, "GIMP Palette\n255 128 0\n", {"255 128 0"}},
      {palette_format::jasc, "JASC-PAL\r\n0100\r\n1\r\n255 128 0\r\n", {"255 128 0"}},
      {palette_format::hex, "#ff8000\n", {"255 128 0"}},
      {palette_format::act, std::string(768, '\x80'), std::vector<std::string>(256, "128 128 128")},
      {palette_format::raw, "\xff\x80", {}},
  };
  // One set of buffers serves every read of this test, so a reader that relied on what the block
  // held before would fail here.
  static palette_buffers buffers;
  for (const auto& c : cases) {
    memory_source source{c.input};
    std::vector<std::string> entries;
    const format_result result =
        read_formatted_palette(c.format, buffers, source_of(source), {take_entry_text, &entries});
    EXPECT_EQ(entries, c.entries) << c.input;
    // The raw row is the only one with a fault: its 2 bytes are no multiple of 3, so it also gives
    // no entries.
    EXPECT_EQ(result.fault.kind == kind::none, c.format != palette_format::raw);
  }
  // Scaled by 63 / 255, 255 gives 63, 128 gives 31.6 and so 32, 3 gives 0.74 and 4 gives 0.99,
  // both rounded to 1. Cutting off the fraction would give 31, 0 and 0 instead.
  memory_source source{"GIMP Palette\n255 128 0\n0 3 4\n"};
  std::vector<std::string> levels;
  // The scaling sink holds a pointer to this one, so it is a named variable that outlives the
  // read.
  entry_sink texts{take_entry_text, &levels};
  // The result is dropped on purpose, as the entries compared below are what this part checks.
  static_cast<void>(read_formatted_palette(palette_format::gpl, buffers, source_of(source),
                                           {take_as_6_bit_levels, &texts}));
  EXPECT_EQ(levels, (std::vector<std::string>{"63 32 0", "0 1 1"}));
}

TEST(PaletteFormats, ReportsEachFaultAsOneLine) {
  // Fills in a copy of the fault, in the order value, count, counted, field. `value` picks the
  // colour's name, so the row with 2 says "blue" and the one with 1 "green"; rows whose text uses
  // no such number pass 0.
  const auto with = [](format_fault fault, int value, std::uint64_t count, std::uint64_t counted,
                       std::string_view field) {
    fault.value = value;
    fault.count = count;
    fault.counted = counted;
    return with_field(fault, field);
  };
  // The count row has the field "x" and an ESC byte, and expects the byte as the four characters
  // \x1b, so that text from a palette cannot steer the terminal.
  const struct {
    format_fault fault;
    std::string line;
  } cases[] = {
      {fault_at(kind::no_gimp_header, 1),
       "p:1: error: a GIMP palette starts with the line \"GIMP Palette\""},
      {fault_at(kind::no_jasc_header, 2),
       "p:2: error: a JASC palette starts with the lines \"JASC-PAL\" and \"0100\""},
      {with(fault_at(kind::no_jasc_count, 3), 0, 0, 0, "x\x1b"),
       "p:3: error: the third line of a JASC palette counts its colours, and \"x\\x1b\" is no "
       "count"},
      {with(fault_at(kind::jasc_too_few, 9), 0, 5, 16, ""),
       "p:9: error: line 3 counts 16 colours, and the palette ends after 5"},
      {with(fault_at(kind::jasc_too_many, 20), 0, 16, 16, ""),
       "p:20: error: line 3 counts 16 colours, and the palette holds more; the count must match "
       "the entries"},
      {with(fault_at(kind::no_value, 4), 2, 0, 0, ""),
       "p:4: error: the entry has no blue value: an entry is red, green and blue, from 0 to 255"},
      {with(fault_at(kind::not_a_number, 4), 1, 0, 0, "x"),
       "p:4: error: the green value \"x\" is no decimal number"},
      {with(fault_at(kind::over_255, 4), 0, 0, 0, "256"),
       "p:4: error: the red value \"256\" is over 255"},
      {with(fault_at(kind::extra_text, 5), 0, 0, 0, "255"),
       "p:5: error: \"255\" follows the blue value; a JASC entry is red, green and blue alone"},
      {with(fault_at(kind::not_hex_colour, 6), 0, 0, 0, "#12345"),
       "p:6: error: \"#12345\" is no colour of six hex digits (RRGGBB, with or without a "
       "leading #)"},
      {with(fault_at(kind::act_size, 0), 0, 700, 0, ""),
       "vorn: p: an Adobe colour table is 768 bytes, or 772 with its count of colours, and this "
       "file is 700 bytes"},
      {with(fault_at(kind::act_count, 0), 0, 300, 0, ""),
       "vorn: p: the colour table counts 300 colours, and it holds 256"},
      {fault_at(kind::png_signature, 0),
       "vorn: p: is no PNG file: it does not start with the PNG signature"},
      {fault_at(kind::png_truncated, 0),
       "vorn: p: the PNG file ends before its IEND chunk: it is cut short"},
      {with(fault_at(kind::png_crc, 0), 0, 0, 0, "PLTE"),
       "vorn: p: the PNG file's PLTE chunk fails its CRC check: the file is damaged"},
      {fault_at(kind::png_no_header, 0),
       "vorn: p: the PNG file does not start with an IHDR chunk of 13 bytes"},
      {with(fault_at(kind::png_not_indexed, 0), 0, 2, 0, ""),
       "vorn: p: the PNG image is of colour type 2, not indexed-colour (3): it has no palette "
       "to read"},
      {fault_at(kind::png_no_palette, 0),
       "vorn: p: the indexed-colour PNG image has no PLTE chunk"},
      {with(fault_at(kind::png_palette_size, 0), 0, 2, 0, ""),
       "vorn: p: the PNG file's PLTE chunk of 2 bytes holds no whole number of 1 to 256 colours"},
      {with(fault_at(kind::raw_size, 0), 0, 16, 0, ""),
       "vorn: p: a raw palette is red, green and blue bytes, and this file's 16 bytes are no "
       "multiple of 3"},
  };
  for (const auto& c : cases) {
    // A new stream for each case, so the text compared is that of one report alone.
    captured_stream messages;
    report_format_fault(messages.get(), "p", c.fault);
    // The whole output is compared, so a second line or a missing line end fails as well.
    EXPECT_EQ(messages.text(), c.line + "\n");
  }
}

}  // namespace
