#include "palette.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "line_scan.h"
#include "number_text.h"
#include "palette_with_scanner.h"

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
static_assert(palette_output_slack >= entry_room, "an entry may start anywhere in the block");

// The kept first bytes of a line that runs across blocks.
struct line_text {
  std::size_t length;
  std::array<char, palette_line_limit> chars;
};

// The kept bytes of `line`.
std::string_view line_text_view(const line_text& line) { return {line.chars.data(), line.length}; }

struct input_buffer {
  byte_source source;
  line_scanner scan;  // for the fast path
  char* bytes;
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

// Hands the first `size` buffered bytes to the sink, unless the output has already failed.
void hand_on(conversion& run, std::size_t size) {
  if (size != 0 && run.status.side != failed_side::output) {
    const int error = run.out.sink.write(run.out.sink.context, run.out.bytes, size);
    if (error != 0) {
      record_failure(run, failed_side::output, error);
    }
  }
}

// Hands all the buffered output on.
void flush_output(conversion& run) {
  hand_on(run, run.out.used);
  run.out.used = 0;
}

// Hands on the output block once it is full, and moves what the last entry wrote past it to the
// start. So every write but the last is one whole block at a multiple of the block size in the
// file: writes that start inside a page cost the kernel about a quarter more.
void hand_on_full_block(conversion& run) {
  output_buffer& out = run.out;
  if (out.used < palette_block_size) {
    return;
  }
  hand_on(run, palette_block_size);
  out.used -= palette_block_size;
  std::memmove(out.bytes, out.bytes + palette_block_size, out.used);
}

// Where the next entry or text goes: before the block's end, with the slack past it for the rest.
char* output_position(conversion& run) {
  hand_on_full_block(run);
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
    finish_output(run, put(output_position(run), text));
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
  char* to = output_position(run);
  to = put(to, entry_start);
  to = put_value(to, first);
  to = put(to, value_separator);
  to = put_value(to, second);
  to = put(to, value_separator);
  to = put_value(to, third);
  finish_output(run, put(to, entry_end));
}

// A line's bytes from its start, as far as the fast path reads them: the 16 it scans, and the
// last field's 8-byte copy, which starts at most 10 bytes in.
constexpr std::size_t fast_path_reach = 18;
static_assert(fast_path_reach >= line_window);
static_assert(fast_path_reach >= 2 * most_plain_digits + 2 + field_word);

// The separators' bytes of a plain line, in the order of the bytes that `found_separators` packs.
constexpr std::uint32_t plain_separators =
    std::uint32_t{field_separator} | std::uint32_t{field_separator} << 8 |
    std::uint32_t{carriage_return} << 16 | std::uint32_t{line_feed} << 24;

std::uint32_t found_separators(const char* line, std::size_t first, std::size_t second,
                               std::size_t cr) {
  const auto byte = [line](std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(line[at])};
  };
  return byte(first) | byte(second) << 8 | byte(cr) << 16 | byte(cr + 1) << 24;
}

// Whether the line at `line`, whose first three non-digits are at `first`, `second` and `cr`, is
// plain: a space, a space and a CR with an LF right after it, with one to four digits before
// each and no leading zero. One test of all: each length less one is below most_plain_digits (a
// length of 0 wraps round), so their bits together are too, as most_plain_digits is a power of
// two; and a field has a leading zero when its first byte is '0' and the next is a digit.
bool is_plain_line(const char* line, const line_bits& bits, std::size_t first, std::size_t second,
                   std::size_t cr) {
  static_assert(std::has_single_bit(most_plain_digits));
  const std::size_t lengths_less_one = (first - 1) | (second - first - 2) | (cr - second - 2);
  const std::uint32_t field_starts = 1U | 2U << first | 2U << second;
  const std::uint32_t leading_zeros = bits.zeros & field_starts & ~(bits.non_digits >> 1);
  return (static_cast<int>(lengths_less_one < most_plain_digits) &
          static_cast<int>(found_separators(line, first, second, cr) == plain_separators) &
          static_cast<int>(leading_zeros == 0)) != 0;
}

// The offset of the next separator in `non_digits` (a line's window), taken off them: 16, just
// past the window, when none is left there, which is too far for a plain line and still within
// the bytes the fast path may read.
std::size_t take_separator(std::uint32_t& non_digits) {
  constexpr std::uint32_t past_the_window = std::uint32_t{1} << line_window;
  const auto offset = static_cast<std::size_t>(std::countr_zero(non_digits | past_the_window));
  non_digits &= non_digits - 1;
  return offset;
}

char* put_field(char* to, const char* digits, std::size_t length) {
  std::memcpy(to, digits, field_word);
  return to + length;
}

// The fast path: converts the plain lines from the input position on, for as long as they come.
// Each line's first 16 bytes are scanned at once, and its separators are their first three
// non-digits: the line is plain when they are a space, a space and a CR, with an LF right after
// it, one to four digits before each and no leading zero. The fast path stops at any other line,
// which read_line and write_entry then take; they give a plain line the same entry. It reads only
// lines whose fast_path_reach bytes are all data, so no stale byte past the data is looked at.
// Each field is copied as a whole word. `scan` is a callable, so that a scanner known here is
// inlined into the loop.
template <typename scanner>
void convert_plain_lines_scanned_by(conversion& run, scanner scan) {
  input_buffer& in = run.in;
  if (in.data_end < fast_path_reach) {
    return;
  }
  const std::size_t last_start = in.data_end - fast_path_reach;
  std::size_t start = in.position;
  std::uint64_t lines = run.lines;
  char* to = run.out.bytes + run.out.used;
  const char* const block_end = run.out.bytes + palette_block_size;
  while (start <= last_start) {
    const char* const line = in.bytes + start;
    const line_bits bits = scan(line);
    std::uint32_t separators = bits.non_digits;
    const std::size_t first = take_separator(separators);
    const std::size_t second = take_separator(separators);
    const std::size_t cr = take_separator(separators);
    if (!is_plain_line(line, bits, first, second, cr)) {
      break;
    }
    if (to >= block_end) {
      finish_output(run, to);
      to = output_position(run);
      if (failed(run)) {
        break;
      }
    }
    to = put(to, entry_start);
    to = put_field(to, line, first);
    to = put(to, value_separator);
    to = put_field(to, line + first + 1, second - first - 1);
    to = put(to, value_separator);
    to = put_field(to, line + second + 1, cr - second - 1);
    to = put(to, entry_end);
    start += cr + 2;
    ++lines;
  }
  finish_output(run, to);
  in.position = start;
  run.lines = lines;
}

// The fast path with the run's scanner: the build's own are called by name, so that they are
// inlined, any other through its pointer.
void convert_plain_lines(conversion& run) {
  const line_scanner scan = run.in.scan;
  if (scan == scan_line) {
    convert_plain_lines_scanned_by(run, [](const char* bytes) { return scan_line(bytes); });
  } else if (scan == scan_line_portably) {
    convert_plain_lines_scanned_by(run,
                                   [](const char* bytes) { return scan_line_portably(bytes); });
  } else {
    convert_plain_lines_scanned_by(run, scan);
  }
}

}  // namespace

conversion_result convert_palette_with_scanner(palette_buffers& buffers, byte_source input,
                                               byte_sink output, line_scanner scan) {
  conversion run{};
  run.in.source = input;
  run.in.scan = scan;
  run.in.bytes = buffers.input;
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
  return convert_palette_with_scanner(buffers, input, output, scan_line);
}
