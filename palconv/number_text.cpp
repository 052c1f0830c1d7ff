#include "number_text.h"

#include <charconv>

namespace {

constexpr int hex_digit_bits = 4;
constexpr std::uint32_t top_hex_digit_mask = 0xF0000000u;
constexpr std::uint32_t largest_positive = 2147483647u;
constexpr std::uint32_t largest_negative_magnitude = 2147483648u;

// Value of a hex digit, or -1.
int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The 32-bit pattern of `digits`, or false when a digit is not hex or a set bit would be pushed
// out of the top.
bool read_hex_pattern(std::string_view digits, std::uint32_t* pattern) {
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = hex_digit_value(c);
    if (digit < 0 || (value & top_hex_digit_mask) != 0) {
      return false;
    }
    value = (value << hex_digit_bits) | static_cast<std::uint32_t>(digit);
  }
  *pattern = value;
  return !digits.empty();
}

// The magnitude of `digits`, or false when a character is not a decimal digit or the magnitude
// passes `limit`. Built in 64 bits and checked after each digit, so nothing overflows.
bool read_decimal_magnitude(std::string_view digits, std::uint32_t limit,
                            std::uint32_t* magnitude) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) {
      return false;
    }
    value = value * 10 + digit;
    if (value > limit) {
      return false;
    }
  }
  *magnitude = static_cast<std::uint32_t>(value);
  return !digits.empty();
}

// Two's complement in unsigned arithmetic: defined for every pattern, the most negative included.
std::int32_t signed_value(std::uint32_t pattern, bool negative) {
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

}  // namespace

number_text int_to_text(std::int32_t value) {
  number_text text{};
  const auto result =
      std::to_chars(text.chars.data(), text.chars.data() + text.chars.size(), value);
  text.length = static_cast<std::uint8_t>(result.ptr - text.chars.data());
  return text;
}

std::int32_t text_to_int(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return 0;
  }
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') {
    text.remove_prefix(1);
  }
  std::uint32_t pattern = 0;
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
    return read_hex_pattern(text, &pattern) ? signed_value(pattern, negative) : 0;
  }
  const std::uint32_t limit = negative ? largest_negative_magnitude : largest_positive;
  return read_decimal_magnitude(text, limit, &pattern) ? signed_value(pattern, negative) : 0;
}
