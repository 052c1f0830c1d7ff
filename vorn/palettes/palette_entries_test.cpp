// The entries read back from the conversion's list are the list's, value for value.
#include "palette_entries.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "memory_io.h"
#include "palette_cases.h"
#include "palette_samples.h"

namespace {

using namespace test_support;

std::vector<palette_entry> taken;

void take(void*, const palette_entry& entry) { taken.push_back(entry); }

// The list that `entries` make, in the conversion's own form.
std::string list_of(const std::vector<palette_entry>& entries) {
  std::string list = "{\r\n";
  for (const palette_entry& entry : entries) {
    for (const std::int16_t value : entry.values) {
      list += ' ';
      list += std::to_string(value);
      list += ',';
    }
    list += "\r\n";
  }
  return list + "}\r\n";
}

conversion_result read_all(memory_source& source) {
  static palette_buffers buffers;
  taken.clear();
  return read_palette_entries(buffers, source_of(source), {take, nullptr});
}

TEST(ReadPaletteEntries, GivesTheListsEntriesForEveryPaletteOfTheTable) {
  for (const conversion_case& c : conversion_cases) {
    memory_source source{c.input};
    const conversion_result result = read_all(source);
    EXPECT_EQ(result.status.side, failed_side::none) << c.why;
    EXPECT_EQ(list_of(taken), c.expected) << c.why;
  }
}

// Entries whose text runs across the conversion's output blocks, given a byte at a time to it,
// come back whole and numbered in order; so do the extremes of a value.
TEST(ReadPaletteEntries, ReadsEntriesAcrossBlocksAndNumbersThem) {
  const std::string palette = many_palette_lines(40000) + "-32768 32767 -1\r\n";
  memory_source source{palette, 1000};
  ASSERT_EQ(read_all(source).status.side, failed_side::none);
  ASSERT_EQ(taken.size(), 40001U);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    ASSERT_EQ(taken[i].index, i);
  }
  EXPECT_EQ(taken[39999].values[0], 39999 - 65536);  // narrowed to 16 bits, as the list is
  EXPECT_EQ(taken[39999].values[1], -39999 + 65536);
  EXPECT_EQ(taken[39999].values[2], 9);
  EXPECT_EQ(taken[40000].values[0], -32768);
  EXPECT_EQ(taken[40000].values[1], 32767);
  EXPECT_EQ(taken[40000].values[2], -1);
}

TEST(ReadPaletteEntries, AReadFailureIsTheInputsAndKeepsTheEntriesBeforeIt) {
  const std::string palette = many_palette_lines(30000);
  memory_source source{palette};
  source.chunk = 4096;
  source.fail_at = 8192;
  const conversion_result result = read_all(source);
  EXPECT_EQ(result.status.side, failed_side::input);
  EXPECT_NE(result.status.error, 0);
  ASSERT_FALSE(taken.empty());
  EXPECT_LT(taken.size(), 30000U);
  EXPECT_EQ(taken.back().index, taken.size() - 1);
}

}  // namespace
