// Conversions between numbers and the text of palette fields.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The decimal text of a 32-bit value: at most 11 characters, "-2147483648".
struct number_text {
  std::uint8_t length;
  std::array<char, 11> chars;
};

// The characters of `text`.
inline std::string_view number_text_view(const number_text& text) {
  return {text.chars.data(), text.length};
}

// Shortest decimal text of `value`, with "-" in front of negative values only.
number_text int_to_text(std::int32_t value);

// Reads one field: leading spaces (only 0x20), an optional "+" or "-", then either "$" and hex
// digits (an unsigned 32-bit pattern, read as signed) or decimal digits (within the signed 32-bit
// range), running to the very end of the text. Anything else is invalid and gives 0.
std::int32_t text_to_int(std::string_view text);
