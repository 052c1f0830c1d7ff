#include "clock_override.h"

#include <charconv>
#include <system_error>

bool parse_clock_count(std::string_view text, std::uint32_t* count) {
  const char* const end = text.data() + text.size();
  std::uint32_t value = 0;
  // from_chars takes no sign, space or prefix for an unsigned base-10 number and reports overflow.
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || error != std::errc{} || stop != end) {
    return false;
  }
  *count = value;
  return true;
}
