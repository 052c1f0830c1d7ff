/*
 * Settles which count is stamped and makes a rejected value printable. A non-empty override
 * decides the outcome, good or bad, through parse_clock_count; a bad one does not fall back to the
 * clock. show_value stands apart from that choice and works on bytes alone.
 */
#include "clock_override.h"

#include <charconv>
#include <system_error>

bool parse_clock_count(std::string_view text, std::uint32_t* count) {
  const char* const end = text.data() + text.size();
  std::uint32_t value = 0;
  // from_chars takes no sign, space or prefix for an unsigned base-10 number and reports overflow.
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  // For "12a" from_chars stops at the letter with value 12 and no error, so it is the comparison
  // with end that rejects it.
  if (text.empty() || error != std::errc{} || stop != end) {
    return false;
  }
  *count = value;
  return true;
}

stamp_source choose_stamp_count(const char* override_text, clock_reading (*read)(),
                                std::uint32_t* count) {
  if (override_text != nullptr && *override_text != '\0') {
    return parse_clock_count(override_text, count) ? stamp_source::override
                                                   : stamp_source::bad_override;
  }
  const clock_reading now = read();
  if (!now.valid) {
    return stamp_source::clock_failed;
  }
  *count = now.count;
  return stamp_source::clock;
}

shown_value show_value(std::string_view value) {
  constexpr char hex_digits[] = "0123456789abcdef";
  constexpr unsigned char first_printable = 0x20;
  constexpr unsigned char last_printable = 0x7e;
  shown_value shown{};
  char* to = shown.text;
  *to++ = '"';
  // The limit counts bytes before escaping: the widest form is 1 + 160 + 1 + 3 characters and a
  // NUL, the 166 of the buffer.
  const std::string_view kept = value.substr(0, shown_value_limit);
  for (const char c : kept) {
    // Where char is signed, bytes from 0x80 up are negative and would give a bad index after the
    // shift.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *to++ = '\\';
      *to++ = c;
    } else if (byte >= first_printable && byte <= last_printable) {
      *to++ = c;
    } else {
      *to++ = '\\';
      *to++ = 'x';
      *to++ = hex_digits[byte >> 4];
      *to++ = hex_digits[byte & 0xf];
    }
  }
  *to++ = '"';
  if (kept.size() < value.size()) {
    for (int dot = 0; dot < 3; ++dot) {
      *to++ = '.';
    }
  }
  *to = '\0';
  return shown;
}
