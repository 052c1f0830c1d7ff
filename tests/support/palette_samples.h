// Test input: a palette large enough that its list spans several I/O blocks.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

// `count` lines of three values each: decimal, negative and hex.
inline std::string many_palette_lines(int count) {
  std::string input;
  for (int i = 0; i < count; ++i) {
    input += std::to_string(i) + " " + std::to_string(-i) + " $" + std::to_string(i % 10) + "\r\n";
  }
  return input;
}

// `count` lines of the common shape, three decimal values of one to four digits each, with their
// lengths in every order.
inline std::string plain_palette_lines(int count) {
  std::string input;
  // Unsigned 64-bit steps, so that no count of lines overflows them.
  for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(count); ++i) {
    input += std::to_string(i * 7919 % 10000) + " " + std::to_string(i * 31 % 256) + " " +
             std::to_string(i % 10 * 1013 % 2000) + "\r\n";
  }
  return input;
}

}  // namespace test_support
