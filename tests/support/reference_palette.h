// A second converter for tests and fuzz targets to check the real one against: written straight
// from the palette and number rules, for clarity rather than speed, sharing no code with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace test_support::reference {

inline bool all_of(std::string_view text, bool (*is_digit)(char)) {
  for (const char c : text) {
    if (!is_digit(c)) {
      return false;
    }
  }
  return !text.empty();
}

inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(char c) {
  return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline std::string_view without_leading_zeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') {
    digits.remove_prefix(1);
  }
  return digits;
}

// A field's value by the number syntax, read a different way: check the whole shape first, then
// convert the significant digits with the C library in 64 bits.
inline std::int32_t field_value(std::string_view text) {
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
  if (significant.size() > (hex ? 8u : 10u)) {
    return 0;
  }
  const long long magnitude = std::strtoll(significant.c_str(), nullptr, hex ? 16 : 10);
  if (hex) {
    const auto pattern = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) {
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

struct palette_result {
  std::string list;
  bool byte_order_mark;
  std::uint64_t stray_line_feed_line;  // 0 for none
};

// The line, counted from 1, of the first LF in `data` whose byte before is no CR: one more than
// the CRs before that LF. 0 when every LF follows a CR.
inline std::uint64_t stray_line_feed_line(std::string_view data) {
  for (std::size_t at = 0; at < data.size(); ++at) {
    if (data[at] == '\n' && (at == 0 || data[at - 1] != '\r')) {
      return 1 + static_cast<std::uint64_t>(std::count(data.begin(), data.begin() + at, '\r'));
    }
  }
  return 0;
}

// The text before the first space of `line`, taken off it with the space; with no space, an empty
// field and the line left whole.
inline std::string_view take_field(std::string_view& line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) {
    return {};
  }
  const std::string_view field = line.substr(0, space);
  line.remove_prefix(space + 1);
  return field;
}

inline std::string entry_value(std::string_view field) {
  return std::to_string(static_cast<std::int16_t>(field_value(field)));
}

// The whole input in one piece: cut at the first 0x1A, split into lines at CR (with an LF right
// after it), each cut to 255 bytes and split at its first two spaces.
inline palette_result convert_palette(std::string_view input) {
  const std::string_view data = input.substr(0, input.find('\x1a'));
  std::string list = "{\r\n";
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t cr = data.find('\r', at);
    const std::size_t end = cr == std::string_view::npos ? data.size() : cr;
    std::string_view line = data.substr(at, end - at).substr(0, 255);
    at = end + 1;
    if (at < data.size() && data[at] == '\n') {
      ++at;
    }
    const std::string_view first = take_field(line);
    const std::string_view second = take_field(line);
    list += ' ';
    list += entry_value(first) + ", " + entry_value(second) + ", " + entry_value(line) + ",\r\n";
  }
  list += "}\r\n";
  return {list, data.substr(0, 3) == "\xEF\xBB\xBF", stray_line_feed_line(data)};
}

}  // namespace test_support::reference
