#include "non_digit_mask.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "named_markers.h"

namespace {

using namespace test_support;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Every byte value at every place of a mask word, so each marker meets '/' and ':' beside the
// digits at every lane and bit.
std::string all_bytes_in_turn(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 37 + i / 256) % 256);
  }
  return bytes;
}

// Each marker sets the bit of every non-digit and of nothing else, and every bit past the bytes up
// to the end of the spare word, whatever the mask held before.
TEST(MarkNonDigits, MarksExactlyTheNonDigitsAndEverythingPastThem) {
  for (const std::size_t size : {0, 1, 9, 63, 64, 65, 127, 128, 129, 1000, 4096}) {
    const std::string bytes = all_bytes_in_turn(size);
    for (const named_marker& m : both_markers) {
      for (const std::uint64_t stale : {std::uint64_t{0}, ~std::uint64_t{0}}) {
        std::vector<std::uint64_t> mask(non_digit_mask_words(size), stale);
        m.mark(bytes.data(), size, mask.data());
        for (std::size_t i = 0; i < mask.size() * bits_per_word; ++i) {
          const bool marked = (mask[i / bits_per_word] >> (i % bits_per_word) & 1) != 0;
          const bool non_digit = i >= size || !is_digit(bytes[i]);
          ASSERT_EQ(marked, non_digit) << m.name << ", bit " << i << " for " << size << " bytes";
        }
      }
    }
  }
}

TEST(MarkNonDigits, TheNeighboursOfTheDigitsAreNonDigits) {
  const std::string bytes = "/0123456789:/9:0";
  for (const named_marker& m : both_markers) {
    std::vector<std::uint64_t> mask(non_digit_mask_words(bytes.size()));
    m.mark(bytes.data(), bytes.size(), mask.data());
    EXPECT_EQ(mask[0] & 0xffff, 0b0101'1000'0000'0001u) << m.name;
  }
}

}  // namespace
