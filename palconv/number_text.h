// Conversions between numbers and the text of palette fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t short_text_capacity = 255;

// At most 255 single-byte characters that carry their own length.
struct short_text {
  std::size_t length;
  std::array<char, short_text_capacity> chars;
};

inline std::string_view text_of(const short_text& text) { return {text.chars.data(), text.length}; }

// Shortest decimal text of `value`, with "-" in front of negative values only.
short_text int_to_text(std::int32_t value);

// Reads one field: leading spaces (only 0x20), an optional "+" or "-", then either "$" and hex
// digits (an unsigned 32-bit pattern, read as signed) or decimal digits (within the signed 32-bit
// range), running to the very end of the text. Anything else is invalid and gives 0.
std::int32_t text_to_int(std::string_view text);
