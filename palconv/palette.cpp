#include "palette.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "non_digit_mask.h"
#include "number_text.h"
#include "palette_with_marker.h"

namespace {

constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';
constexpr char end_of_input_byte = '\x1a';
constexpr char field_separator = ' ';
constexpr std::string_view opening_line = "{\r\n";
constexpr std::string_view closing_line = "}\r\n";
constexpr std::string_view entry_start = " ";
constexpr std::string_view value_separator = ", ";
constexpr std::string_view entry_end = ",\r\n";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// " -32768, -32768, -32768," CR LF
constexpr std::size_t longest_entry = 26;

// The plain line: three fields of one to four decimal digits with no leading zero, such as
// "255 128 0" CR LF, which is what palettes hold. Such a field is its own value text (at most
// 9999), so the fast path copies it as it stands, as one 8-byte word.
constexpr std::size_t most_plain_digits = 4;
constexpr std::size_t field_word = 8;

// Value texts are copied as whole fixed-size pieces and the entry then moves on by their real
// length, so writing an entry may touch this many bytes past its end.
constexpr std::size_t copy_overrun = sizeof(number_text::chars);
static_assert(copy_overrun >= field_word, "plain fields are copied as whole words too");
constexpr std::size_t entry_room = longest_entry + copy_overrun;

// The kept first bytes of a line that runs across blocks.
struct line_text {
  std::size_t length;
  std::array<char, palette_line_limit> chars;
};

// The kept bytes of `line`.
std::string_view line_text_view(const line_text& line) { return {line.chars.data(), line.length}; }

struct input_buffer {
  byte_source source;
  non_digit_marker mark;
  char* bytes;
  std::uint64_t* non_digits;  // of the block's bytes, for the fast path
  std::size_t position;
  std::size_t end;
  std::size_t data_end;  // the block's first 0x1A, where the input stops, or end
  bool exhausted;
};

struct output_buffer {
  byte_sink sink;
  char* bytes;
  std::size_t used;
};

// The input's first bytes, checked against a byte order mark as each block is read, so that the
// check does not depend on which path then takes the lines.
struct leading_bytes {
  std::size_t count;  // of the input, counted up to a byte order mark's length
  bool are_mark;      // so far as they go
};

// One conversion's state, in the caller's buffers and the converting call's frame.
struct conversion {
  io_status status;
  input_buffer in;
  output_buffer out;
  leading_bytes leading;
  std::uint64_t lines;  // read so far
  std::uint64_t stray_line_feed_line;
};

void check_leading_bytes(leading_bytes& leading, std::string_view data) {
  if (leading.count < byte_order_mark.size()) {
    const std::string_view expected = byte_order_mark.substr(leading.count);
    const std::string_view taken = data.substr(0, expected.size());
    leading.are_mark = leading.are_mark && expected.starts_with(taken);
    leading.count += taken.size();
  }
}

// Notes the line being read when the bytes [from, to) of its text hold an LF: an LF that ends a
// line follows its CR and is taken with it, so one within a line's text follows no CR.
void check_line_text(conversion& run, const char* from, const char* to) {
  if (run.stray_line_feed_line == 0 &&
      std::memchr(from, line_feed, static_cast<std::size_t>(to - from)) != nullptr) {
    run.stray_line_feed_line = run.lines + 1;
  }
}

palette_warnings warnings_of(const conversion& run) {
  return {run.leading.are_mark && run.leading.count == byte_order_mark.size(),
          run.stray_line_feed_line};
}

bool failed(const conversion& run) { return run.status.side != failed_side::none; }

void record_failure(conversion& run, failed_side side, int error) {
  if (!failed(run)) {
    run.status = {side, error};
  }
}

// Reads the next block; false at the end of the input or on a failure.
bool refill(conversion& run) {
  input_buffer& in = run.in;
  if (failed(run) || in.exhausted) {
    return false;
  }
  std::size_t count = 0;
  const int error = in.source.read(in.source.context, in.bytes, palette_block_size, &count);
  if (error != 0) {
    record_failure(run, failed_side::input, error);
    return false;
  }
  in.position = 0;
  in.end = count;
  const void* const stop_byte = std::memchr(in.bytes, end_of_input_byte, count);
  in.data_end = stop_byte != nullptr
                    ? static_cast<std::size_t>(static_cast<const char*>(stop_byte) - in.bytes)
                    : count;
  in.exhausted = count == 0;
  check_leading_bytes(run.leading, {in.bytes, in.data_end});
  in.mark(in.bytes, in.data_end, in.non_digits);
  return !in.exhausted;
}

// The next byte without taking it, or -1 when there is none.
int peek_byte(conversion& run) {
  if (run.in.position == run.in.end && !refill(run)) {
    return -1;
  }
  return static_cast<unsigned char>(run.in.bytes[run.in.position]);
}

bool input_at_end(conversion& run) {
  const int next = peek_byte(run);
  return failed(run) || next == -1 || next == static_cast<unsigned char>(end_of_input_byte);
}

void append_to_line(line_text& line, const char* bytes, std::size_t size) {
  const std::size_t room = palette_line_limit - line.length;
  const std::size_t kept = size < room ? size : room;
  std::memcpy(line.chars.data() + line.length, bytes, kept);
  line.length += kept;
}

// Where the line starting at `from` stops in the buffer: at its CR, at a 0x1A, or at the end of
// the buffer.
const char* find_line_stop(const input_buffer& in, const char* from) {
  const char* const limit = in.bytes + in.data_end;
  const void* const line_end =
      std::memchr(from, carriage_return, static_cast<std::size_t>(limit - from));
  return line_end != nullptr ? static_cast<const char*>(line_end) : limit;
}

// Takes the line end at `stop` (a CR, with an LF right after it) or leaves it (a 0x1A).
void take_line_end(conversion& run, const char* stop) {
  input_buffer& in = run.in;
  in.position = static_cast<std::size_t>(stop - in.bytes);
  if (*stop == carriage_return) {
    ++in.position;
    if (peek_byte(run) == line_feed) {
      ++in.position;
    }
  }
}

std::string_view first_bytes_of_line(const char* start, const char* stop) {
  const auto length = static_cast<std::size_t>(stop - start);
  return {start, length < palette_line_limit ? length : palette_line_limit};
}

// Reads up to the line end (taken) or a 0x1A (left for the end test) and gives the line's first
// 255 bytes. The text stays valid until the next read.
std::string_view read_line(conversion& run, line_text& line) {
  input_buffer& in = run.in;
  const char* const start = in.bytes + in.position;
  const char* const stop = find_line_stop(in, start);
  // Usually the line and the byte after its CR are in the buffer: use the line where it lies.
  if (stop + 1 < in.bytes + in.end) {
    check_line_text(run, start, stop);
    ++run.lines;
    const std::string_view text = first_bytes_of_line(start, stop);
    take_line_end(run, stop);
    return text;
  }
  // Otherwise the line runs across blocks: keep its first bytes while reading on.
  line.length = 0;
  while (in.position != in.end || refill(run)) {
    const char* const from = in.bytes + in.position;
    const char* const to = find_line_stop(in, from);
    check_line_text(run, from, to);
    append_to_line(line, from, static_cast<std::size_t>(to - from));
    in.position = static_cast<std::size_t>(to - in.bytes);
    if (to != in.bytes + in.end) {
      take_line_end(run, to);
      break;
    }
  }
  ++run.lines;
  return line_text_view(line);
}

// Hands the buffered output to the sink, unless the output has already failed.
void flush_output(conversion& run) {
  output_buffer& out = run.out;
  if (out.used != 0 && run.status.side != failed_side::output) {
    const int error = out.sink.write(out.sink.context, out.bytes, out.used);
    if (error != 0) {
      record_failure(run, failed_side::output, error);
    }
  }
  out.used = 0;
}

// The last place an entry that needs `room` bytes may start in the current output block.
char* last_entry_start(const output_buffer& out, std::size_t room) {
  return out.bytes + (palette_block_size - room);
}

// Room for `size` more bytes in the output buffer, flushing it first when needed.
char* reserve_output(conversion& run, std::size_t size) {
  if (palette_block_size - run.out.used < size) {
    flush_output(run);
  }
  return run.out.bytes + run.out.used;
}

void finish_output(conversion& run, const char* end) {
  run.out.used = static_cast<std::size_t>(end - run.out.bytes);
}

char* put(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

void write_text(conversion& run, std::string_view text) {
  if (!failed(run)) {
    finish_output(run, put(reserve_output(run, text.size()), text));
  }
}

// Puts the text of `value` as a whole number_text piece (see copy_overrun).
char* put_value(char* to, std::int16_t value) {
  const number_text text = int_to_text(value);
  std::memcpy(to, text.chars.data(), text.chars.size());
  return to + text.length;
}

// The field before the next space, taken off `rest` with that space; with no space left, an empty
// field and `rest` unchanged.
std::string_view take_field(std::string_view& rest) {
  const std::size_t space = rest.find(field_separator);
  if (space == std::string_view::npos) {
    return {};
  }
  const std::string_view field = rest.substr(0, space);
  rest.remove_prefix(space + 1);
  return field;
}

std::int16_t field_value(std::string_view field) {
  // Kept to its low 16 bits as a signed value.
  return static_cast<std::int16_t>(text_to_int(field));
}

void write_entry(conversion& run, std::string_view line) {
  std::string_view rest = line;
  const std::int16_t first = field_value(take_field(rest));
  const std::int16_t second = field_value(take_field(rest));
  const std::int16_t third = field_value(rest);
  if (failed(run)) {
    return;
  }
  char* to = reserve_output(run, entry_room);
  to = put(to, entry_start);
  to = put_value(to, first);
  to = put(to, value_separator);
  to = put_value(to, second);
  to = put(to, value_separator);
  to = put_value(to, third);
  finish_output(run, put(to, entry_end));
}

// The mask's bits for the 64 bytes from `from` on, bit i for byte from + i: a plain line is at most
// 16 bytes, so its separators are all there. The mask's spare word makes the next word
// readable for every `from` up to the data's end.
std::uint64_t non_digits_from(const std::uint64_t* non_digits, std::size_t from) {
  const std::size_t word = from / bits_per_word;
  const std::size_t shift = from % bits_per_word;
  // The next word's part goes in two shifts, so that a shift of 0 does not shift it by 64.
  return non_digits[word] >> shift | (non_digits[word + 1] << 1) << (bits_per_word - 1 - shift);
}

// The offset of the next separator in `separators` (the bits from `from` on), taken off them: 63
// past `from` when none is left, which is too far for a plain line.
constexpr std::uint64_t top_bit = std::uint64_t{1} << (bits_per_word - 1);
std::size_t take_separator(std::uint64_t& separators, std::size_t from) {
  // The top bit keeps the count defined without a test for zero; 63 is as much too far as 64.
  const auto bit = static_cast<std::size_t>(std::countr_zero(separators | top_bit));
  separators &= separators - 1;
  return from + bit;
}

bool starts_with_zero(const char* line, std::size_t from, std::size_t to) {
  return line[from] == '0' && to - from > 1;
}

// Whether the line from `start` with these three separators is plain: a space, a space and a CR
// with an LF right after it, with one to four digits before each and no leading zero.
bool is_plain_line(const char* bytes, std::size_t start, std::size_t first, std::size_t second,
                   std::size_t cr) {
  // Each length less one is below most_plain_digits (a length of 0 wraps round), so their bits
  // together are too: most_plain_digits is a power of two.
  static_assert(std::has_single_bit(most_plain_digits));
  const std::size_t lengths_less_one =
      (first - start - 1) | (second - first - 2) | (cr - second - 2);
  return lengths_less_one < most_plain_digits && bytes[first] == field_separator &&
         bytes[second] == field_separator && bytes[cr] == carriage_return &&
         bytes[cr + 1] == line_feed && !starts_with_zero(bytes, start, first) &&
         !starts_with_zero(bytes, first + 1, second) && !starts_with_zero(bytes, second + 1, cr);
}

char* put_field(char* to, const char* digits, std::size_t length) {
  std::memcpy(to, digits, field_word);
  return to + length;
}

// The fast path: converts the plain lines from the input position on, for as long as they come.
// A line's separators are the next three non-digits in the block's mask, so no byte is looked at
// twice to find them: the line is plain when they are a space, a space and a CR, with an LF right
// after it, one to four digits before each and no leading zero. The fast path stops at any other
// line, which read_line and write_entry then take; they give a plain line the same entry. Each
// field is copied as a whole word, and the last field's word, which starts at least two bytes
// before the LF, must end within the data: that sets the latest LF.
void convert_plain_lines(conversion& run) {
  input_buffer& in = run.in;
  constexpr std::size_t word_end_past_line_feed = field_word - 2;
  if (in.data_end < word_end_past_line_feed) {
    return;
  }
  const std::size_t last_line_feed = in.data_end - word_end_past_line_feed;
  const char* const bytes = in.bytes;
  std::size_t start = in.position;
  std::uint64_t lines = run.lines;
  char* to = run.out.bytes + run.out.used;
  for (;;) {
    std::uint64_t separators = non_digits_from(in.non_digits, start);
    const std::size_t first = take_separator(separators, start);
    const std::size_t second = take_separator(separators, start);
    const std::size_t cr = take_separator(separators, start);
    const std::size_t lf = cr + 1;
    if (lf > last_line_feed || !is_plain_line(bytes, start, first, second, cr)) {
      break;
    }
    if (to > last_entry_start(run.out, entry_room)) {
      finish_output(run, to);
      flush_output(run);
      to = run.out.bytes;
      if (failed(run)) {
        break;
      }
    }
    to = put(to, entry_start);
    to = put_field(to, bytes + start, first - start);
    to = put(to, value_separator);
    to = put_field(to, bytes + first + 1, second - first - 1);
    to = put(to, value_separator);
    to = put_field(to, bytes + second + 1, cr - second - 1);
    to = put(to, entry_end);
    start = lf + 1;
    ++lines;
  }
  finish_output(run, to);
  in.position = start;
  run.lines = lines;
}

}  // namespace

conversion_result convert_palette_with_marker(palette_buffers& buffers, byte_source input,
                                              byte_sink output, non_digit_marker mark) {
  conversion run{};
  run.in.source = input;
  run.in.mark = mark;
  run.in.bytes = buffers.input;
  run.in.non_digits = buffers.non_digits;
  run.out.sink = output;
  run.out.bytes = buffers.output;
  run.leading.are_mark = true;

  line_text line{};
  write_text(run, opening_line);
  while (!input_at_end(run)) {
    convert_plain_lines(run);
    if (!input_at_end(run)) {
      write_entry(run, read_line(run, line));
    }
  }
  write_text(run, closing_line);
  flush_output(run);
  return {run.status, warnings_of(run)};
}

conversion_result convert_palette(palette_buffers& buffers, byte_source input, byte_sink output) {
  return convert_palette_with_marker(buffers, input, output, mark_non_digits);
}
