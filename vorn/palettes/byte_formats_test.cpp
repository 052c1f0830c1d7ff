// The readers of bare bytes: each file of the table gives its entries, or is refused whole.
#include "byte_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_reads.h"

namespace {

using namespace test_support;
using kind = format_fault_kind;

// `count` triples, entry i being i, 255 - i and i * 7 (mod 256), and their texts.
std::string triples(int count, std::vector<std::string>* texts = nullptr) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    // Red and green always add up to 255 and so never match, which makes swapped values show.
    // Entry 255 is 255, 0 and 1785 % 256 = 249.
    const int values[] = {i % 256, 255 - i % 256, i * 7 % 256};
    for (const int v : values) {
      bytes += static_cast<char>(v);
    }
    if (texts != nullptr) {
      texts->push_back(std::to_string(values[0]) + " " + std::to_string(values[1]) + " " +
                       std::to_string(values[2]));
    }
  }
  return bytes;
}

// Takes the expected texts from the generator that also makes the input bytes, so the two cannot
// drift apart; the bytes themselves are dropped.
std::vector<std::string> first_texts(int count) {
  std::vector<std::string> texts;
  static_cast<void>(triples(count, &texts));
  return texts;
}

// One input and all that its reader must report. `count` is the file's length for a size fault,
// the table's own count for act_count, and 0 where there is no fault.
struct byte_case {
  bool act;  // else raw
  std::string input;
  std::vector<std::string> entries;
  kind fault;
  std::uint64_t count;
  const char* why;
};

// The strings with escapes are given their length, since a NUL among the bytes would otherwise end
// them early. The sizes follow from three bytes a triple: 255 triples are 765 bytes, and 258 are
// 774.
const byte_case byte_cases[] = {
    {true, triples(256), first_texts(256), kind::none, 0, "768 bytes: all 256 entries"},
    {true, triples(256) + std::string("\x00\x10\xff\xff", 4), first_texts(16), kind::none, 0,
     "772 bytes: the count of entries used, 16"},
    {true, triples(256) + std::string("\x01\x00\x00\x05", 4), first_texts(256), kind::none, 0,
     "a count of 256 and a transparent index"},
    {true,
     triples(256) + std::string("\x01\x01\xff\xff", 4),
     {},
     kind::act_count,
     257,
     "a count over 256"},
    {true, triples(255), {}, kind::act_size, 765, "a truncated table"},
    {true, triples(256) + std::string("\x00\x10", 2), {}, kind::act_size, 770, "a truncated count"},
    {true, triples(258), {}, kind::act_size, 774, "too long"},
    {true, "", {}, kind::act_size, 0, "empty"},
    {false, triples(256), first_texts(256), kind::none, 0, "an MS-DOS palette of 768 bytes"},
    {false, std::string("\x00\x3f\x20", 3), {"0 63 32"}, kind::none, 0, "6-bit levels as they are"},
    {false, "", {}, kind::none, 0, "empty: no entries"},
    {false, triples(5) + "x", first_texts(5), kind::raw_size, 16,
     "a length no multiple of 3, refused after the whole triples"},
};

// Runs each row three ways and expects the same result from all, as neither the size of a read nor
// that of the block may change what a reader gives.
TEST(ByteFormats, ReadEachFileOfTheTable) {
  for (const byte_case& c : byte_cases) {
    // Whole, one byte a read, and through a block of 7 bytes, which splits triples.
    for (const auto& [chunk, block] :
         {std::pair{never, std::size_t{4096}}, std::pair{std::size_t{1}, std::size_t{4096}},
          std::pair{never, std::size_t{7}}}) {
      const format_read read =
          c.act ? read_with<byte_input>(read_adobe_colour_table, c.input, chunk, block)
                : read_with<byte_input>(read_raw_palette, c.input, chunk, block);
      EXPECT_EQ(read.result.error, 0) << c.why;
      // Compared for refused files too: the table reader must have handed on nothing, while the
      // raw reader has already given the 5 whole triples of its 16 bytes.
      EXPECT_EQ(read.entries, c.entries) << c.why << ", chunk " << chunk << ", block " << block;
      EXPECT_EQ(read.result.fault.kind, c.fault) << c.why;
      EXPECT_EQ(read.result.fault.count, c.count) << c.why;
      EXPECT_EQ(read.result.fault.line, 0U) << c.why;
    }
  }
}

TEST(ByteFormats, AFailedReadIsTheReadersResult) {
  const std::string bytes = triples(256);
  for (const bool act : {true, false}) {
    // Both passes can share the block, because input_from starts with nothing held and so ignores
    // what the pass before left in it.
    static char block[64];
    memory_source source{bytes, 32};
    source.fail_at = 320;
    byte_input input = input_from(source_of(source), block, sizeof block);
    std::vector<std::string> entries;
    const format_result result = act ? read_adobe_colour_table(input, {take_entry_text, &entries})
                                     : read_raw_palette(input, {take_entry_text, &entries});
    EXPECT_NE(result.error, 0) << act;
    // The bytes that arrived before the failure are too few for a table, yet this must not appear
    // as a size fault: the error takes precedence.
    EXPECT_EQ(result.fault.kind, kind::none) << act;
    // Only the table reader is held to this; the raw one hands on triples as blocks arrive, so
    // some may precede the failure.
    if (act) {
      EXPECT_TRUE(entries.empty()) << "a table is handed on once read whole";
    }
  }
}

}  // namespace
