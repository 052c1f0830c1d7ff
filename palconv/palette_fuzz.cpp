// Fuzz target: any input converts to a well-formed list with one entry per input line, the same
// whether the input arrives in large blocks or one byte per read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "palette.h"

namespace {

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

struct memory_source {
  std::string_view bytes;
  std::size_t most_per_read;
};

int read_memory(void* context, char* buffer, std::size_t capacity, std::size_t* count) {
  auto& source = *static_cast<memory_source*>(context);
  *count = std::min({capacity, source.most_per_read, source.bytes.size()});
  std::memcpy(buffer, source.bytes.data(), *count);
  source.bytes.remove_prefix(*count);
  return 0;
}

int append_to_string(void* context, const char* bytes, std::size_t size) {
  static_cast<std::string*>(context)->append(bytes, size);
  return 0;
}

std::string convert(std::string_view input, std::size_t most_per_read) {
  memory_source source{input, most_per_read};
  std::string output;
  const io_status status = convert_palette({read_memory, &source}, {append_to_string, &output});
  check(status.side == failed_side::none);
  return output;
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
  const std::string in_blocks = convert(input, SIZE_MAX);
  check(count_entries(in_blocks) == count_lines(input));
  check(convert(input, 1) == in_blocks);
  return 0;
}
