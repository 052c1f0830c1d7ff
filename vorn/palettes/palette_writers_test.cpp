// The list of any format in the classic list's layout, and the GIMP palette, as bytes, and the
// GIMP palette read back as the colours written.
#include "palette_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "format_reads.h"
#include "palette_cases.h"
#include "text_formats.h"

namespace {

using namespace test_support;

// Runs the list and GIMP writers into memory and compares the bytes with text built by hand or by
// simpler code. Every test writes through this one text_output, so each output begins with
// start_text, which points it at a new sink, and its sink is compared only after end_list or
// flush_text has handed on what the block still holds. The larger tests feed the same entries
// singly and in runs, as both paths must give the same bytes.
text_output out;

// The casts are needed because braces refuse to narrow an int that is no constant. The list leaves
// `index` out, so it never affects the bytes compared here.
palette_entry entry_of(std::uint64_t index, int red, int green, int blue) {
  return {index,
          {static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
           static_cast<std::int16_t>(blue)}};
}

TEST(PaletteWriters, TheListHasTheClassicListsLayout) {
  memory_sink sink;
  start_text(out, sink_of(sink));
  begin_list(out);
  // 9, 10, 99, 100 and 255 lie at the edges of one, two and three digits in the table of byte
  // texts. The last entry holds -1 and 256, so it fails holds_bytes and is written value by value
  // instead.
  for (const palette_entry& entry :
       {entry_of(0, 0, 9, 10), entry_of(1, 99, 100, 255), entry_of(2, -1, 256, 63)}) {
    take_list_entry(&out, entry);
  }
  EXPECT_EQ(end_list(out), 0);
  EXPECT_EQ(sink.bytes, palette_list({" 0, 9, 10,", " 99, 100, 255,", " -1, 256, 63,"}));
  memory_sink empty;
  start_text(out, sink_of(empty));
  begin_list(out);
  EXPECT_EQ(end_list(out), 0);
  EXPECT_EQ(empty.bytes, palette_list({}));
}

// Entries of bytes, and now and then one outside them, which the list writes as it is.
std::vector<palette_entry> many_entries(int count) {
  std::vector<palette_entry> entries;
  for (int i = 0; i < count; ++i) {
    // Entry 5 becomes -1, 7, 250 and entry 7 becomes 7, 7, 263; both interrupt a run of byte
    // entries, so take_list_entries has to store its position in `out.used` and reload it.
    const int red = i % 997 == 5 ? -1 : i % 256;
    const int blue = i % 1009 == 7 ? 256 + i % 1000 : 255 - i % 256;
    entries.push_back(entry_of(static_cast<std::uint64_t>(i), red, 7, blue));
  }
  return entries;
}

// Hands `entries` to the list's sink, one at a time or in runs of 1 to 130 entries.
void take_into_list(const std::vector<palette_entry>& entries, bool in_runs) {
  const entry_sink sink = list_sink(out);
  std::size_t run = 1;
  for (std::size_t at = 0; at < entries.size();) {
    if (!in_runs) {
      sink.take(sink.context, entries[at]);
      ++at;
      continue;
    }
    const std::size_t count = std::min(run, entries.size() - at);
    sink.take_run(sink.context, entries.data() + at, count);
    at += count;
    // Lengths go 1, 2, up to 130 and then back to 1. One round takes 8515 entries, so 20000
    // entries make two rounds and part of a third, whose last run is cut from 77 to 44 by the min
    // above.
    run = run % 130 + 1;
  }
}

TEST(PaletteWriters, AListLargerThanABlockIsWholeAndAFailureIsKept) {
  const std::vector<palette_entry> entries = many_entries(20000);
  // Built with std::to_string, independently of the writer's table and block handling.
  std::string expected = "{\r\n";
  for (const palette_entry& entry : entries) {
    for (const std::int16_t value : entry.values) {
      expected.append(" ").append(std::to_string(value)).append(",");
    }
    expected.append("\r\n");
  }
  expected += "}\r\n";
  for (const bool in_runs : {false, true}) {
    memory_sink sink;
    start_text(out, sink_of(sink));
    begin_list(out);
    take_into_list(entries, in_runs);
    EXPECT_EQ(end_list(out), 0);
    EXPECT_EQ(sink.bytes, expected) << in_runs;
    // Every block but the last is handed on full: a write that starts inside a page costs more.
    std::vector<std::size_t> sizes;
    const byte_sink sizes_sink{[](void* context, const char*, std::size_t size) {
                                 static_cast<std::vector<std::size_t>*>(context)->push_back(size);
                                 return 0;
                               },
                               &sizes};
    start_text(out, sizes_sink);
    begin_list(out);
    take_into_list(entries, in_runs);
    EXPECT_EQ(end_list(out), 0);
    // The division rounds up: 25 bytes in blocks of 10 would be 3 writes, and an exact multiple
    // allows no extra empty one.
    ASSERT_EQ(sizes.size(), (expected.size() + text_block_size - 1) / text_block_size);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
      EXPECT_EQ(sizes[i], text_block_size) << i << ", in runs " << in_runs;
    }
    memory_sink failing;
    // Starting the list and taking entries return nothing, so a failed write can show only in what
    // end_list returns.
    failing.fail_at = 1000;
    start_text(out, sink_of(failing));
    begin_list(out);
    take_into_list(entries, in_runs);
    EXPECT_NE(end_list(out), 0) << in_runs;
  }
}

TEST(PaletteWriters, TheGimpPaletteIsGimpsLayoutAndReadsBackAsItsColours) {
  memory_sink sink;
  start_text(out, sink_of(sink));
  // The line feed in the name must come out as a space, or it would break the header's Name line
  // in two.
  begin_gimp_palette(out, "sky\nline");
  const std::vector<swatch_colour> colours = {
      {{255, 0, 0}, false}, {{0, 128, 255}, false}, {{7, 77, 177}, false}};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    put_gimp_colour(out, i, colours[i]);
  }
  EXPECT_EQ(flush_text(out), 0);
  EXPECT_EQ(sink.bytes,
            "GIMP Palette\nName: sky line\nColumns: 16\n#\n"
            "255   0   0\tIndex 0\n  0 128 255\tIndex 1\n  7  77 177\tIndex 2\n");
  const format_read read = read_with<line_input>(read_gimp_palette, sink.bytes);
  EXPECT_EQ(read.result.fault.kind, format_fault_kind::none);
  EXPECT_EQ(read.entries, (std::vector<std::string>{"255 0 0", "0 128 255", "7 77 177"}));
}

// A GIMP palette read into the list takes its runs of entries, and gives the list of the same
// entries taken one at a time.
TEST(PaletteWriters, AGimpPaletteReadIntoTheListIsTheListOfItsEntries) {
  memory_sink gimp;
  start_text(out, sink_of(gimp));
  begin_gimp_palette(out, "runs");
  std::vector<palette_entry> entries;
  for (int i = 0; i < 3000; ++i) {
    const swatch_colour colour{
        {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i * 7 % 256),
         static_cast<std::uint8_t>(i * 13 % 256)},
        false};
    put_gimp_colour(out, static_cast<std::uint64_t>(i), colour);
    entries.push_back(entry_of(static_cast<std::uint64_t>(i), colour.levels[0], colour.levels[1],
                               colour.levels[2]));
  }
  // The GIMP text has to be flushed before `out` is started on another sink, since `gimp.bytes` is
  // the input read below.
  ASSERT_EQ(flush_text(out), 0);
  memory_sink one_at_a_time;
  start_text(out, sink_of(one_at_a_time));
  begin_list(out);
  take_into_list(entries, false);
  ASSERT_EQ(end_list(out), 0);
  // Each colour line takes at least 20 bytes, so the 3000 lines far exceed this block and the
  // reader must refill it many times.
  static char block[4096];
  memory_source source{gimp.bytes};
  line_input lines;
  start_lines(lines, source_of(source), block, sizeof block);
  memory_sink read;
  start_text(out, sink_of(read));
  begin_list(out);
  const format_result result = read_gimp_palette(lines, list_sink(out));
  EXPECT_EQ(end_list(out), 0);
  EXPECT_EQ(result.fault.kind, format_fault_kind::none);
  EXPECT_EQ(read.bytes, one_at_a_time.bytes);
}

}  // namespace
