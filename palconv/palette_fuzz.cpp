// Fuzz target: any input converts to a well-formed list with one entry per input line, the same
// whether the input arrives in large blocks or one byte per read and whichever way its common
// lines are found, with the same warnings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memory_io.h"
#include "palette.h"

namespace {

// Converts all of `input`, handed out at most `most_per_read` bytes a read.
std::string convert(std::string_view input, std::size_t most_per_read, palette_warnings* warnings,
                    line_scan scan = line_scan::fastest) {
  static palette_buffers buffers;
  memory_source source{input, most_per_read};
  memory_sink sink;
  const conversion_result result = convert_palette(buffers, source_of(source), sink_of(sink), scan);
  check(result.status.side == failed_side::none);
  *warnings = result.warnings;
  return sink.bytes;
}

// Lines by the input rules: up to the first 0x1A, each ended by CR (plus an LF right after it) or
// by the end; a line end at the very end starts no new line.
std::size_t count_lines(std::string_view input) {
  input = input.substr(0, input.find('\x1a'));
  std::size_t lines = 0;
  std::size_t at = 0;
  while (at < input.size()) {
    ++lines;
    const std::size_t cr = input.find('\r', at);
    at = cr == std::string_view::npos ? input.size() : cr + 1;
    if (at < input.size() && input[at] == '\n') {
      ++at;
    }
  }
  return lines;
}

// Reads "-?digits" within the signed 16-bit range at the front of `text`.
bool take_short(std::string_view& text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) {
    text.remove_prefix(1);
  }
  std::size_t digits = 0;
  long value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 6) {
    value = value * 10 + (text[digits] - '0');
    ++digits;
  }
  const bool leading_zero = digits > 1 && text.front() == '0';
  text.remove_prefix(digits);
  if (negative) {
    value = -value;
  }
  return digits > 0 && !leading_zero && value >= -32768 && value <= 32767 &&
         !(negative && value == 0);
}

bool take(std::string_view& text, std::string_view expected) {
  if (text.substr(0, expected.size()) != expected) {
    return false;
  }
  text.remove_prefix(expected.size());
  return true;
}

// Checks " a, b, c," CR LF entries between "{" CR LF and "}" CR LF; gives how many.
std::size_t count_entries(std::string_view list) {
  check(take(list, "{\r\n"));
  std::size_t entries = 0;
  while (!take(list, "}\r\n")) {
    check(take(list, " ") && take_short(list) && take(list, ", ") && take_short(list) &&
          take(list, ", ") && take_short(list) && take(list, ",\r\n"));
    ++entries;
  }
  check(list.empty());
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  palette_warnings in_blocks_warnings{};
  palette_warnings bytewise_warnings{};
  const std::string in_blocks = convert(input, SIZE_MAX, &in_blocks_warnings);
  check(count_entries(in_blocks) == count_lines(input));
  // One byte a read takes the general path for every line: the fast path must agree with it.
  check(convert(input, 1, &bytewise_warnings) == in_blocks);
  // The two ways of finding the common lines must agree too.
  palette_warnings portable_warnings{};
  check(convert(input, SIZE_MAX, &portable_warnings, line_scan::portable) == in_blocks);
  check(in_blocks_warnings.byte_order_mark == bytewise_warnings.byte_order_mark);
  check(in_blocks_warnings.lf_without_cr == bytewise_warnings.lf_without_cr);
  check(in_blocks_warnings.byte_order_mark == portable_warnings.byte_order_mark);
  check(in_blocks_warnings.lf_without_cr == portable_warnings.lf_without_cr);
  const std::string_view before_end = input.substr(0, input.find('\x1a'));
  check(in_blocks_warnings.lf_without_cr == (before_end.find('\n') != std::string_view::npos &&
                                             before_end.find('\r') == std::string_view::npos));
  return 0;
}
