/*
 * Gathers text in the block inside a text_output and gives it to the sink when more text meets a
 * full block, or at flush_text. The number functions format into a small array on the stack and go
 * through put_text, which holds the one copy loop. start_text must come first, for it sets the
 * count and the error that the rest rely on.
 */
#include "text_output.h"

#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";
// The digits of the largest std::uint64_t, and a sign.
constexpr std::size_t longest_number = 21;

// Empties the block even when the write failed or was skipped, so put_text finds room again and
// its loop ends.
void hand_on(text_output& out) {
  if (out.used != 0 && out.error == 0) {
    out.error = out.sink.write(out.sink.context, out.block, out.used);
  }
  out.used = 0;
}

// The decimal text of `number`, in `digits`.
template <typename Number>
std::string_view decimal_text(Number number, char (&digits)[longest_number]) {
  const std::to_chars_result end = std::to_chars(digits, digits + longest_number, number);
  return {digits, static_cast<std::size_t>(end.ptr - digits)};
}

}  // namespace

void start_text(text_output& out, byte_sink sink) {
  out.sink = sink;
  out.error = 0;
  out.used = 0;
}

void put_text(text_output& out, std::string_view text) {
  while (!text.empty()) {
    // A block filled exactly waits here for more text or for the flush.
    if (out.used == text_block_size) {
      hand_on(out);
    }
    const std::size_t room = text_block_size - out.used;
    const std::size_t taken = text.size() < room ? text.size() : room;
    std::memcpy(out.block + out.used, text.data(), taken);
    out.used += taken;
    text.remove_prefix(taken);
  }
}

void put_unsigned(text_output& out, std::uint64_t number) {
  char digits[longest_number];
  put_text(out, decimal_text(number, digits));
}

void put_signed(text_output& out, std::int64_t number) {
  char digits[longest_number];
  put_text(out, decimal_text(number, digits));
}

void put_hex_byte(text_output& out, std::uint8_t byte) {
  const char pair[] = {hex_digits[byte >> 4], hex_digits[byte & 0xF]};
  put_text(out, {pair, sizeof pair});
}

void put_aligned(text_output& out, std::int64_t number, std::size_t width) {
  char digits[longest_number];
  const std::string_view text = decimal_text(number, digits);
  // A number wider than `width` gets no spaces and is not cut.
  for (std::size_t i = text.size(); i < width; ++i) {
    put_text(out, " ");
  }
  put_text(out, text);
}

int flush_text(text_output& out) {
  hand_on(out);
  return out.error;
}
