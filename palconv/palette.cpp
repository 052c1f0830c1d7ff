#include "palette.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "byte_classes.h"
#include "number_text.h"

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

// The plain line: three fields of one to five decimal digits, such as "255 128 0" CR LF, which is
// what palettes hold. A field is copied as one 8-byte word, so the fast path leaves to the general
// one the lines whose CR lies closer than that and the byte after the CR to the input's end.
constexpr std::size_t most_plain_digits = 5;
constexpr std::size_t longest_plain_line = 3 * most_plain_digits + 2;  // before its CR
constexpr std::size_t field_word = 8;
constexpr std::size_t plain_line_window = field_word + 2;
constexpr std::uint32_t largest_short = 32767;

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

std::string_view text_of(const line_text& line) { return {line.chars.data(), line.length}; }

struct input_buffer {
  byte_source source;
  char* bytes;
  byte_class_masks classes;  // of the block's bytes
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

// One conversion's state, in the caller's buffers and the converting call's frame.
struct conversion {
  io_status status;
  input_buffer in;
  output_buffer out;
  bool at_first_line;
  bool byte_order_mark;
  bool saw_carriage_return;
  bool saw_line_feed;  // looked for only until the first CR
};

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
  classify_bytes(in.bytes, in.data_end, in.classes);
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

// Until a CR turns up, notes whether the line's bytes hold an LF: the sign of LF-only line ends.
void note_line_feeds(conversion& run, const char* from, const char* to) {
  if (!run.saw_carriage_return && !run.saw_line_feed) {
    run.saw_line_feed =
        std::memchr(from, line_feed, static_cast<std::size_t>(to - from)) != nullptr;
  }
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
    run.saw_carriage_return = true;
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
    note_line_feeds(run, start, stop);
    const std::string_view text = first_bytes_of_line(start, stop);
    take_line_end(run, stop);
    return text;
  }
  // Otherwise the line runs across blocks: keep its first bytes while reading on.
  line.length = 0;
  while (in.position != in.end || refill(run)) {
    const char* const from = in.bytes + in.position;
    const char* const to = find_line_stop(in, from);
    note_line_feeds(run, from, to);
    append_to_line(line, from, static_cast<std::size_t>(to - from));
    in.position = static_cast<std::size_t>(to - in.bytes);
    if (to != in.bytes + in.end) {
      take_line_end(run, to);
      break;
    }
  }
  return text_of(line);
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

struct plain_field {
  const char* digits;
  std::size_t length;
};

std::uint32_t plain_value(plain_field field) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < field.length; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(field.digits[i] - '0');
  }
  return value;
}

// A field of five digits or with a leading zero: its own text if a 16-bit value without a leading
// zero, else narrowed and written anew. Kept out of line, off the common path.
[[gnu::noinline]] char* put_long_or_padded_field(char* to, plain_field field) {
  const std::uint32_t value = plain_value(field);
  if (field.digits[0] != '0' && value <= largest_short) {
    std::memcpy(to, field.digits, field_word);
    return to + field.length;
  }
  return put_value(to, static_cast<std::int16_t>(value));
}

// Up to four digits without a leading zero are at most 9999: such a field is its own value text,
// copied straight from the input as a whole word.
char* put_plain_field(char* to, plain_field field) {
  const bool padded = field.digits[0] == '0' && field.length > 1;
  if (padded || field.length == most_plain_digits) {
    return put_long_or_padded_field(to, field);
  }
  std::memcpy(to, field.digits, field_word);
  return to + field.length;
}

bool is_field_length(std::size_t length) { return length - 1 < most_plain_digits; }

// The fast path: converts the plain lines from the input position on, for as long as they come.
// It finds them in the block's byte classes, not in its bytes: the CR mask gives each line's end,
// and the line is plain when the first three non-digits from its start are a space, a space and
// that CR, with one to five digits before each. Lines are taken CR after CR, so no line waits for
// the one before it to be read, and no branch depends on how many digits a field has. It stops at
// any other line, which read_line and write_entry then take; they give a plain line the same entry.
void convert_plain_lines(conversion& run) {
  input_buffer& in = run.in;
  const byte_class_masks& classes = in.classes;
  if (in.data_end < plain_line_window || in.position >= in.data_end - plain_line_window) {
    return;
  }
  const std::size_t last_cr = in.data_end - plain_line_window;
  char* const last_output = run.out.bytes + (palette_block_size - entry_room);
  const std::size_t first_start = in.position;
  std::size_t start = first_start;
  std::size_t word = start / bits_per_word;
  std::uint64_t line_ends =
      classes.carriage_returns[word] & (~std::uint64_t{0} << start % bits_per_word);
  char* to = run.out.bytes + run.out.used;
  for (;;) {
    while (line_ends == 0 && (word + 1) * bits_per_word <= last_cr) {
      line_ends = classes.carriage_returns[++word];
    }
    const std::size_t cr =
        word * bits_per_word + static_cast<std::size_t>(std::countr_zero(line_ends));
    if (line_ends == 0 || cr > last_cr) {
      break;
    }
    line_ends &= line_ends - 1;
    // Longer lines are never plain; shorter ones have their CR among the 64 bits looked at.
    if (cr - start > longest_plain_line) {
      break;
    }
    const std::uint64_t stops = mask_bits_from(classes.non_digits, start);
    const std::uint64_t spaces = mask_bits_from(classes.spaces, start);
    const std::uint64_t after_first = stops & (stops - 1);
    const std::uint64_t after_second = after_first & (after_first - 1);
    const auto first_at = static_cast<std::size_t>(std::countr_zero(stops));
    const auto second_at = static_cast<std::size_t>(std::countr_zero(after_first));
    const auto third_at = static_cast<std::size_t>(std::countr_zero(after_second));
    const bool plain = third_at == cr - start && (spaces >> first_at & 1) != 0 &&
                       (spaces >> second_at & 1) != 0 && is_field_length(first_at) &&
                       is_field_length(second_at - first_at - 1) &&
                       is_field_length(third_at - second_at - 1);
    if (!plain) {
      break;
    }
    if (to > last_output) {
      finish_output(run, to);
      flush_output(run);
      to = run.out.bytes;
    }
    const char* const line = in.bytes + start;
    to = put(to, entry_start);
    to = put_plain_field(to, {line, first_at});
    to = put(to, value_separator);
    to = put_plain_field(to, {line + first_at + 1, second_at - first_at - 1});
    to = put(to, value_separator);
    to = put_plain_field(to, {line + second_at + 1, third_at - second_at - 1});
    to = put(to, entry_end);
    start = cr + 1 + (in.bytes[cr + 1] == line_feed ? 1 : 0);
  }
  finish_output(run, to);
  in.position = start;
  if (start != first_start) {
    run.saw_carriage_return = true;
    run.at_first_line = false;
  }
}

void note_first_line(conversion& run, std::string_view line) {
  if (run.at_first_line) {
    run.byte_order_mark = line.substr(0, byte_order_mark.size()) == byte_order_mark;
    run.at_first_line = false;
  }
}

}  // namespace

conversion_result convert_palette(palette_buffers& buffers, byte_source input, byte_sink output) {
  conversion run{};
  run.in.source = input;
  run.in.bytes = buffers.input;
  run.in.classes = {buffers.carriage_returns, buffers.spaces, buffers.non_digits};
  run.out.sink = output;
  run.out.bytes = buffers.output;
  run.at_first_line = true;

  line_text line{};
  write_text(run, opening_line);
  while (!input_at_end(run)) {
    convert_plain_lines(run);
    if (!input_at_end(run)) {
      const std::string_view text = read_line(run, line);
      note_first_line(run, text);
      write_entry(run, text);
    }
  }
  write_text(run, closing_line);
  flush_output(run);
  return {run.status, {run.byte_order_mark, run.saw_line_feed && !run.saw_carriage_return}};
}
