// Fuzz target: text_to_int on any field text agrees with a strict reference reader written here,
// and every 32-bit value survives int_to_text and its hex and decimal spellings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "number_text.h"
#include "palette.h"

namespace {

bool all_of(std::string_view text, bool (*is_digit)(char)) {
  for (const char c : text) {
    if (!is_digit(c)) {
      return false;
    }
  }
  // Empty text is refused here, so a lone sign or a lone "$" reads as 0.
  return !text.empty();
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
  return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view without_leading_zeros(std::string_view digits) {
  // The last digit stays even when it is a zero, so "000" becomes "0" and not an empty string.
  while (digits.size() > 1 && digits.front() == '0') {
    digits.remove_prefix(1);
  }
  return digits;
}

// The field's value by the number syntax, read a different way: check the whole shape first, then
// convert the significant digits with the C library in 64 bits.
std::int32_t reference_value(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const bool hex = !text.empty() && text.front() == '$';
  if (hex) {
    text.remove_prefix(1);
  }
  if (!all_of(text, hex ? is_hex_digit : is_decimal_digit)) {
    return 0;
  }
  const std::string significant(without_leading_zeros(text));
  // Leading zeros are gone, so nine hex or eleven decimal digits must be out of range. The cut
  // also keeps the conversion below within 64 bits, as ten decimal digits reach at most
  // 9999999999.
  if (significant.size() > (hex ? 8u : 10u)) {
    return 0;
  }
  const long long magnitude = std::strtoll(significant.c_str(), nullptr, hex ? 16 : 10);
  if (hex) {
    const auto pattern = static_cast<std::uint32_t>(magnitude);
    // The negation wraps in unsigned arithmetic, so "-$80000000" keeps its pattern and gives the
    // most negative value.
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  const long long value = negative ? -magnitude : magnitude;
  // The range is tested after the sign is applied, which lets -2147483648 through but turns
  // 2147483648 into 0.
  if (value < INT32_MIN || value > INT32_MAX) {
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

std::string hex_spelling(std::uint32_t pattern) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  // The body runs once before the test, so that 0 is spelled "0" and not as an empty string, which
  // would be invalid.
  do {
    text.insert(text.begin(), digits[pattern % 16]);
    pattern /= 16;
  } while (pattern != 0);
  return text;
}

void check_round_trips(std::int32_t value) {
  const std::string decimal(text_of(int_to_text(value)));
  check(text_to_int(decimal) == value);
  check(reference_value(decimal) == value);
  const auto pattern = static_cast<std::uint32_t>(value);
  check(text_to_int("$" + hex_spelling(pattern)) == value);
  // The two negations cancel: for 1 the text is "-$ffffffff", which reads as 1 again.
  check(text_to_int("-$" + hex_spelling(0u - pattern)) == value);
  check(text_to_int("  $000" + hex_spelling(pattern)) == value);
  // A negative value's decimal text already starts with "-", and a "+" or zeros in front of that
  // would make it invalid.
  if (value >= 0) {
    check(text_to_int("+" + decimal) == value);
    check(text_to_int(" 00" + decimal) == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The same input bytes serve twice, here as field text of limited length and below as a number.
  const std::string_view text(reinterpret_cast<const char*>(data),
                              size < palette_line_limit ? size : palette_line_limit);
  check(text_to_int(text) == reference_value(text));

  std::int32_t value = 0;
  // Input shorter than four bytes leaves the remaining bytes of the value zero.
  std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
  check_round_trips(value);
  return 0;
}
