#include "palette.h"

#include <array>
#include <bit>
#include <cstddef>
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

// The fast path hands the output block on between spans of input (see line_scan.h), so the
// entries of a whole span may go past the block's end: at most one a 7-byte line ("0 0 0" CR LF)
// whose CR is in the span, and none longer than the plain " 9999, 9999, 9999," CR LF. Its first
// span may start where an entry of the slow path left the output, up to an entry past the end.
constexpr std::size_t shortest_plain_line = 7;
constexpr std::size_t longest_plain_entry = 20;
constexpr std::size_t span_entries = line_ends_span / shortest_plain_line + 1;
static_assert(palette_output_slack >=
                  longest_entry + span_entries * longest_plain_entry + copy_overrun,
              "the entries of a span may start just before the block's end");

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
// 8-byte copy from the second space, which is at most 9 bytes in.
constexpr std::size_t fast_path_reach = 17;
static_assert(fast_path_reach >= line_window);
static_assert(fast_path_reach >= 2 * most_plain_digits + 1 + field_word);

// Where the CR of a plain line can be, at the furthest: "9999 9999 9999" CR LF.
constexpr std::size_t furthest_plain_cr = 3 * most_plain_digits + 2;
static_assert(furthest_plain_cr + 2 <= line_window);

// Where a line's two spaces are, and whether it is plain.
struct line_shape {
  std::size_t first;
  std::size_t second;
  bool plain;
};

// A line's key is the bits of its non-digits up to its CR, the CR's included; a plain line's is
// its two spaces' bits and its CR's, three bits in all. The key of a line whose non-digits before
// its CR are not exactly two, or whose fields are not all one to four digits long, is no plain
// key. A slot also says which of the line's spaces and '0's it must have: its separators must be
// spaces, and the fields of two digits or more must not start with a '0'.
struct plain_key {
  std::uint32_t expected;  // the key in the low 16 bits, the separators' bits above; 0 when free
  std::uint8_t first;
  std::uint8_t second;
  std::uint16_t checked;  // the separators' bits and those of the long fields' first bytes
};

// Where a slot's separators' bits are in what a line is checked against.
constexpr int separators_shift = 16;

// The plain keys by a multiplicative hash: a key's slot is the top 8 bits of its 32-bit product
// with shape_hash, which no two of the 64 plain keys share (found by a search, checked below).
// A line is of a plain shape when its slot holds its own key.
constexpr std::uint32_t shape_hash = 0x6a8ac4bb;
constexpr int shape_slot_bits = 8;
constexpr std::size_t shape_slots = std::size_t{1} << shape_slot_bits;

constexpr std::size_t shape_slot(std::uint32_t key) {
  return static_cast<std::size_t>((key * shape_hash) >> (32 - shape_slot_bits));
}

struct plain_key_table {
  std::array<plain_key, shape_slots> slots;
  bool keys_apart;  // no two plain keys share a slot
};

constexpr plain_key_table make_plain_keys() {
  plain_key_table table{};
  table.keys_apart = true;
  for (std::size_t first = 1; first <= most_plain_digits; ++first) {
    for (std::size_t second = first + 2; second <= first + 1 + most_plain_digits; ++second) {
      for (std::size_t cr = second + 2; cr <= second + 1 + most_plain_digits; ++cr) {
        const auto spaces = static_cast<std::uint32_t>(1U << first | 1U << second);
        const auto key = spaces | 1U << cr;
        const auto long_field = [](std::size_t start, std::size_t end) {
          return end - start > 1 ? 1U << start : 0U;
        };
        plain_key& slot = table.slots[shape_slot(key)];
        table.keys_apart = table.keys_apart && slot.expected == 0;
        slot = {
            key | spaces << separators_shift, static_cast<std::uint8_t>(first),
            static_cast<std::uint8_t>(second),
            static_cast<std::uint16_t>(spaces | long_field(0, first) |
                                       long_field(first + 1, second) | long_field(second + 1, cr))};
      }
    }
  }
  return table;
}

constexpr plain_key_table plain_keys = make_plain_keys();
static_assert(plain_keys.keys_apart, "shape_hash gives each plain key a slot of its own");

// The shape of the line at `line`, whose CR is `cr` bytes in and whose window has `bits`. It is
// plain when its key is a plain key, its separators are spaces, no field has a leading zero (a
// '0' first in a field of two digits or more) and an LF follows the CR: all in one test, so that
// a line costs one branch.
inline line_shape shape_of_line(const char* line, const line_bits& bits, std::size_t cr) {
  const std::uint32_t up_to_cr = (std::uint32_t{2} << cr) - 1;
  const std::uint32_t key = ~bits.digits & up_to_cr;
  const plain_key& slot = plain_keys.slots[shape_slot(key)];
  const std::uint32_t found = key | (bits.spaces_and_zeros & slot.checked) << separators_shift;
  const std::uint32_t wrong =
      (found ^ slot.expected) | static_cast<std::uint32_t>(line[cr + 1] != line_feed);
  return {slot.first, slot.second, wrong == 0};
}

// A plain entry's end and the " " that starts the next entry, put as one 4-byte piece.
constexpr std::string_view plain_entry_end = ",\r\n ";
static_assert(plain_entry_end.substr(0, entry_end.size()) == entry_end &&
              plain_entry_end.substr(entry_end.size()) == entry_start);
static_assert(copy_overrun >= entry_start.size());

// The entry of a plain line, whose " " the entry before it has put at `to`. A plain entry is its
// line with a ',' before each space and before the CR: the first field is copied to 1, the line
// from its first space on to first + 2 and from its second space on to second + 3, each as a
// whole word, and then the commas go at first + 1 and second + 2, and ",\r\n " at cr + 3, over
// what the words put there. Each piece goes at its own offset from `to`, so that no piece waits
// for the one before it; the entry touches a byte past its end.
inline char* put_plain_entry(char* to, const char* line, const line_shape& shape, std::size_t cr) {
  const std::size_t first = shape.first;
  const std::size_t second = shape.second;
  std::memcpy(to + 1, line, field_word);
  std::memcpy(to + first + 2, line + first, field_word);
  std::memcpy(to + second + 3, line + second, field_word);
  to[first + 1] = value_separator[0];
  to[second + 2] = value_separator[0];
  put(to + cr + 3, plain_entry_end);
  return to + cr + 3 + entry_end.size();
}

// Where the fast path is: the line it is at, where its output goes, and the lines read so far.
// The line is where the last CR of the span before it left it, so it is kept as an offset from
// the span, which the next line's start then is without a look at this one.
struct fast_path_place {
  std::ptrdiff_t start;  // of the line from the span's first byte; below 0 when it began before
  char* to;
  std::uint64_t lines;
};

// Converts the plain lines whose CRs are among `ends`, the CRs of the span at `span`, from the
// line at `place` on; false when one of them is not plain, where `place` is left. Where each line
// ends is known before its bytes are looked at, so the lines' work overlaps.
template <typename window_scan>
inline bool convert_span_lines(fast_path_place& place, const char* span, std::uint64_t ends,
                               window_scan scan) {
  std::ptrdiff_t start = place.start;
  char* to = place.to;
  std::uint64_t lines = place.lines;
  bool all_plain = true;
  for (; ends != 0; ends &= ends - 1) {
    const auto end = static_cast<std::ptrdiff_t>(std::countr_zero(ends));
    const auto cr = static_cast<std::size_t>(end - start);
    if (cr > furthest_plain_cr) {
      all_plain = false;
      break;
    }
    const char* const line = span + start;
    const line_shape shape = shape_of_line(line, scan(line), cr);
    if (!shape.plain) {
      all_plain = false;
      break;
    }
    to = put_plain_entry(to, line, shape, cr);
    start = end + 2;
    ++lines;
  }
  place = {start, to, lines};
  return all_plain;
}

// The fast path: converts the plain lines from the input position on, for as long as they come.
// It finds the CRs of 64 bytes at once, and takes the lines from one CR to the next; each line's
// first 16 bytes are then scanned at once. The line is plain when, before its CR, there are
// exactly two non-digits, both spaces, one to four digits before each and no leading zero, and an
// LF follows the CR. The fast path stops at any other line, which read_line and write_entry then
// take; they give a plain line the same entry. It reads only spans of bytes that are all data,
// with fast_path_reach bytes after their last, so no stale byte past the data is looked at. The
// output block is handed on between spans, as the slack past it holds a span's entries. The scans
// are callables, so that a scanner known here is inlined into the loop.
template <typename window_scan, typename line_ends_scan>
void convert_plain_lines_scanned_by(conversion& run, window_scan scan, line_ends_scan scan_ends) {
  input_buffer& in = run.in;
  constexpr std::size_t span_reach = line_ends_span + fast_path_reach;
  if (in.data_end < span_reach || in.position > in.data_end - span_reach) {
    return;
  }
  const char* const last_span = in.bytes + (in.data_end - span_reach);
  const char* span = in.bytes + in.position;
  fast_path_place place{0, run.out.bytes + run.out.used, run.lines};
  put(place.to, entry_start);
  const char* const block_end = run.out.bytes + palette_block_size;
  constexpr auto span_size = static_cast<std::ptrdiff_t>(line_ends_span);
  constexpr auto longest_plain_start = -static_cast<std::ptrdiff_t>(furthest_plain_cr);
  while (convert_span_lines(place, span, scan_ends(span), scan)) {
    // No CR left in the span: the next one starts where it stopped, unless the line is too long
    // to be plain by then.
    span += line_ends_span;
    place.start -= span_size;
    if (span > last_span || place.start < longest_plain_start) {
      break;
    }
    if (place.to >= block_end) {
      // The next entry's " " lies past what is moved to the block's start.
      finish_output(run, place.to);
      place.to = output_position(run);
      put(place.to, entry_start);
      if (failed(run)) {
        break;
      }
    }
  }
  finish_output(run, place.to);
  in.position = static_cast<std::size_t>(span + place.start - in.bytes);
  run.lines = place.lines;
}

// The fast path with the run's scanner: the build's own are called by name, so that they are
// inlined, any other through its pointers.
void convert_plain_lines(conversion& run) {
  const line_scanner scan = run.in.scan;
  if (scan.window == scan_line && scan.line_ends == scan_line_ends) {
    convert_plain_lines_scanned_by(
        run, [](const char* bytes) { return scan_line(bytes); },
        [](const char* bytes) { return scan_line_ends(bytes); });
  } else if (scan.window == scan_line_portably && scan.line_ends == scan_line_ends_portably) {
    convert_plain_lines_scanned_by(
        run, [](const char* bytes) { return scan_line_portably(bytes); },
        [](const char* bytes) { return scan_line_ends_portably(bytes); });
  } else {
    convert_plain_lines_scanned_by(run, scan.window, scan.line_ends);
  }
}

// The size of the cache lines (and instruction fetch blocks) that code is aligned to.
constexpr std::size_t code_line_size = 64;

}  // namespace

// The fast path's loop is inlined here. The function starts on a cache line of its own, so that
// the loop lies on the same boundaries in every program that links it: palconv and vorn then
// convert at the same speed, which otherwise moves by a tenth or more with their other code.
#if defined(__GNUC__)
[[gnu::aligned(code_line_size)]]
#endif
conversion_result
convert_palette_with_scanner(palette_buffers& buffers, byte_source input, byte_sink output,
                             line_scanner scan) {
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
  return convert_palette_with_scanner(buffers, input, output, fastest_line_scanner);
}
