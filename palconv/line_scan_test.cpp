#include "line_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "named_scanners.h"

namespace {

using namespace test_support;

// The line bits of a window, byte by byte, straight from their definition.
line_bits expected_bits(const std::string& window) {
  line_bits bits{0, 0};
  for (std::size_t i = 0; i < line_window; ++i) {
    const char c = window[i];
    bits.digits |= c >= '0' && c <= '9' ? 1U << i : 0;
    bits.spaces_and_zeros |= c == ' ' || c == '0' ? 1U << i : 0;
  }
  return bits;
}

// The CRs of a span, byte by byte.
std::uint64_t expected_line_ends(const std::string& span) {
  std::uint64_t ends = 0;
  for (std::size_t i = 0; i < line_ends_span; ++i) {
    ends |= span[i] == '\r' ? std::uint64_t{1} << i : 0;
  }
  return ends;
}

// Bytes of every value at every place, in windows of every alignment.
std::string every_byte_everywhere(std::size_t tail) {
  std::string bytes(256 * line_window + tail, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 37 + i / 256) % 256);
  }
  return bytes;
}

// Every byte value at every place of the window, in windows of every alignment, so that each
// scanner meets '/' and ':' beside the digits, and bytes with the top bit set, in every lane.
TEST(ScanLine, MarksExactlyTheDigitsAndTheSpacesAndZeros) {
  const std::string bytes = every_byte_everywhere(line_window);
  for (std::size_t start = 0; start + line_window <= bytes.size(); ++start) {
    const std::string window = bytes.substr(start, line_window);
    const line_bits expected = expected_bits(window);
    for (const named_scanner& s : both_scanners) {
      const line_bits bits = s.scan.window(bytes.data() + start);
      ASSERT_EQ(bits.digits, expected.digits) << s.name << " at " << start;
      ASSERT_EQ(bits.spaces_and_zeros, expected.spaces_and_zeros) << s.name << " at " << start;
    }
  }
}

// The same bytes, and CRs in every lane of a span, the highest bit included.
TEST(ScanLine, MarksExactlyTheCarriageReturnsOfASpan) {
  const std::string bytes = every_byte_everywhere(line_ends_span);
  std::string crs(2 * line_ends_span, 'x');
  for (std::size_t i = 0; i < crs.size(); i += 3) {
    crs[i] = '\r';
  }
  crs.back() = '\r';
  for (const std::string& source : {bytes, crs}) {
    for (std::size_t start = 0; start + line_ends_span <= source.size(); ++start) {
      const std::uint64_t expected = expected_line_ends(source.substr(start, line_ends_span));
      for (const named_scanner& s : both_scanners) {
        ASSERT_EQ(s.scan.line_ends(source.data() + start), expected) << s.name << " at " << start;
      }
    }
  }
}

// The bytes on each side of each class: '/' and ':' round the digits, '/' '0' '1' round zero,
// '\x1f' ' ' '!' round the space, and the bytes that differ from ' ' or '0' in one other bit.
TEST(ScanLine, TheNeighboursOfEachClassAreOutsideIt) {
  const std::string window = "/0123456789:/9:0";
  const std::string spaces("\x1f !\x10\x00\x22\x24 \x28\x60\xa0\x70\xb0\x38\x34\x32", line_window);
  for (const named_scanner& s : both_scanners) {
    const line_bits bits = s.scan.window(window.data());
    EXPECT_EQ(bits.digits, 0b1010'0111'1111'1110U) << s.name;
    EXPECT_EQ(bits.spaces_and_zeros, 0b1000'0000'0000'0010U) << s.name;
    const line_bits near_spaces = s.scan.window(spaces.data());
    EXPECT_EQ(near_spaces.digits, 0b1110'0000'0000'0000U) << s.name;
    EXPECT_EQ(near_spaces.spaces_and_zeros, 0b0000'0000'1000'0010U) << s.name;
  }
}

}  // namespace
