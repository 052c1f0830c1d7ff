// Fuzz target: text_to_int on any field text agrees with the strict reference reader,
// and every 32-bit value survives int_to_text and its hex and decimal spellings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "number_text.h"
#include "palette.h"
#include "reference_palette.h"

using namespace test_support;

namespace {

// Puts each digit in front of the ones before it, lowest first: 26 gives "a", then "1a". The test
// comes after the body so that 0 is spelled "0" and not as an empty text.
std::string hex_spelling(std::uint32_t pattern) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[pattern % 16]);
    pattern /= 16;
  } while (pattern != 0);
  return text;
}

void check_round_trips(std::int32_t value) {
  const std::string decimal(number_text_view(int_to_text(value)));
  check(text_to_int(decimal) == value);
  check(reference::field_value(decimal) == value);
  const auto pattern = static_cast<std::uint32_t>(value);
  check(text_to_int("$" + hex_spelling(pattern)) == value);
  // Negated as unsigned, which is defined for every value: INT32_MIN has the pattern 80000000, is
  // its own negation and is spelled "-$80000000".
  check(text_to_int("-$" + hex_spelling(0u - pattern)) == value);
  check(text_to_int("  $000" + hex_spelling(pattern)) == value);
  // A negative value's decimal text already starts with a minus sign, so no plus sign or zeros can
  // go before it.
  if (value >= 0) {
    check(text_to_int("+" + decimal) == value);
    check(text_to_int(" 00" + decimal) == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data),
                              size < palette_line_limit ? size : palette_line_limit);
  check(text_to_int(text) == reference::field_value(text));

  std::int32_t value = 0;
  // The same leading bytes serve again as a number; with fewer than four, the rest of `value`
  // stays zero.
  std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
  check_round_trips(value);
  return 0;
}
