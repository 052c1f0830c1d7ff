// The list of any format in the classic list's layout, and the GIMP palette, as bytes, and the
// GIMP palette read back as the colours written.
#include "palette_writers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_reads.h"
#include "palette_cases.h"
#include "text_formats.h"

namespace {

using namespace test_support;

text_output out;

palette_entry entry_of(std::uint64_t index, int red, int green, int blue) {
  return {index,
          {static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
           static_cast<std::int16_t>(blue)}};
}

TEST(PaletteWriters, TheListHasTheClassicListsLayout) {
  memory_sink sink;
  start_text(out, sink_of(sink));
  begin_list(out);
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

TEST(PaletteWriters, AListLargerThanABlockIsWholeAndAFailureIsKept) {
  memory_sink sink;
  start_text(out, sink_of(sink));
  begin_list(out);
  std::string expected = "{\r\n";
  for (int i = 0; i < 20000; ++i) {
    take_list_entry(&out, entry_of(static_cast<std::uint64_t>(i), i % 256, 7, 255 - i % 256));
    expected.append(" ").append(std::to_string(i % 256)).append(", 7, ");
    expected.append(std::to_string(255 - i % 256)).append(",\r\n");
  }
  EXPECT_EQ(end_list(out), 0);
  EXPECT_EQ(sink.bytes, expected + "}\r\n");
  // Every block but the last is handed on full: a write that starts inside a page costs more.
  std::vector<std::size_t> sizes;
  const byte_sink sizes_sink{[](void* context, const char*, std::size_t size) {
                               static_cast<std::vector<std::size_t>*>(context)->push_back(size);
                               return 0;
                             },
                             &sizes};
  start_text(out, sizes_sink);
  begin_list(out);
  for (int i = 0; i < 20000; ++i) {
    take_list_entry(&out, entry_of(static_cast<std::uint64_t>(i), i % 256, 7, 255 - i % 256));
  }
  EXPECT_EQ(end_list(out), 0);
  ASSERT_EQ(sizes.size(), (expected.size() + 3 + text_block_size - 1) / text_block_size);
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
    EXPECT_EQ(sizes[i], text_block_size) << i;
  }
  memory_sink failing;
  failing.fail_at = 1000;
  start_text(out, sink_of(failing));
  begin_list(out);
  for (int i = 0; i < 20000; ++i) {
    take_list_entry(&out, entry_of(static_cast<std::uint64_t>(i), 1, 2, 3));
  }
  EXPECT_NE(end_list(out), 0);
}

TEST(PaletteWriters, TheGimpPaletteIsGimpsLayoutAndReadsBackAsItsColours) {
  memory_sink sink;
  start_text(out, sink_of(sink));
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

}  // namespace
