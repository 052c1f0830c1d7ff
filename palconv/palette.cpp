#include "palette.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "byte_classes.h"
#include "line_shuffles.h"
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

std::string_view text_of(const line_text& line) { return {line.chars.data(), line.length}; }

struct input_buffer {
  byte_source source;
  char* bytes;
  std::uint64_t* non_digits;  // of the block's bytes, when the fast path walks them
  std::size_t position;
  std::size_t end;
  std::size_t data_end;  // the block's first 0x1A, where the input stops, or end
  bool exhausted;
};

struct output_buffer {
  byte_sink sink;
  char (*blocks)[palette_block_size];
  std::size_t block;  // the one being filled, taken in turn
  char* bytes;        // its first byte
  std::size_t used;
};

// One conversion's state, in the caller's buffers and the converting call's frame.
struct conversion {
  io_status status;
  input_buffer in;
  output_buffer out;
  bool by_shuffle;  // the fast path shuffles whole lines rather than walking the non-digit mask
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
  if (!run.by_shuffle) {
    mark_non_digits(in.bytes, in.data_end, in.non_digits);
  }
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
    out.block = (out.block + 1) % palette_output_blocks;
    out.bytes = out.blocks[out.block];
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

// Walks the non-digit bytes of a block, the separators of plain lines, in order.
struct separator_scan {
  const std::uint64_t* non_digits;
  std::size_t word;    // the mask word of `left`
  std::uint64_t left;  // its bits not yet taken
};

separator_scan scan_separators_from(const std::uint64_t* non_digits, std::size_t from) {
  const std::size_t word = from / bits_per_word;
  return {non_digits, word, non_digits[word] & (~std::uint64_t{0} << from % bits_per_word)};
}

// The offset of the next non-digit. The mask has non-digits past the data, so this stops.
std::size_t next_separator(separator_scan& scan) {
  while (scan.left == 0) {
    scan.left = scan.non_digits[++scan.word];
  }
  const auto bit = static_cast<std::size_t>(std::countr_zero(scan.left));
  scan.left &= scan.left - 1;
  return scan.word * bits_per_word + bit;
}

bool is_plain_field(const char* line, std::size_t from, std::size_t to) {
  const std::size_t length = to - from;
  return length - 1 < most_plain_digits && (line[from] != '0' || length == 1);
}

char* put_field(char* to, const char* digits, std::size_t length) {
  std::memcpy(to, digits, field_word);
  return to + length;
}

// Notes that the fast path took the lines up to `next_line` (at least one when it moved on).
void take_plain_lines(conversion& run, std::size_t next_line) {
  if (next_line != run.in.position) {
    run.in.position = next_line;
    run.saw_carriage_return = true;
    run.at_first_line = false;
  }
}

// The fast path with whole-line shuffles: as convert_plain_lines_by_mask below, for the lines with
// 16 bytes of data from their start on; the few after them take the general path.
void convert_plain_lines_by_shuffle(conversion& run) {
  input_buffer& in = run.in;
  if (in.data_end < shuffled_line_bytes) {
    return;
  }
  const std::size_t last_start = in.data_end - shuffled_line_bytes + 1;
  shuffle_progress progress{in.position, run.out.bytes + run.out.used};
  for (;;) {
    const char* const last_output = last_entry_start(run.out, shuffled_entry_room);
    progress = shuffle_plain_lines(in.bytes, progress.line, last_start, progress.to, last_output);
    // It stops for a line that is not plain, or for want of output room.
    if (progress.to < last_output || failed(run)) {
      break;
    }
    finish_output(run, progress.to);
    flush_output(run);
    progress.to = run.out.bytes;
  }
  finish_output(run, progress.to);
  take_plain_lines(run, progress.line);
}

// The fast path: converts the plain lines from the input position on, for as long as they come.
// A line's separators are the next four non-digits in the block's mask, so no byte is looked at
// twice to find them: the line is plain when they are a space, a space, a CR and an LF right
// after it, with one to four digits before each of the first three and no leading zero. The
// fast path stops at any other line, which read_line and write_entry then take; they give a plain
// line the same entry. Lines end this far before the data's end at the latest, so that every
// field can be copied as a whole word.
void convert_plain_lines_by_mask(conversion& run) {
  input_buffer& in = run.in;
  if (in.data_end < field_word) {
    return;
  }
  const std::size_t last_line_feed = in.data_end - field_word;
  const char* const bytes = in.bytes;
  std::size_t start = in.position;
  separator_scan scan = scan_separators_from(in.non_digits, start);
  char* to = run.out.bytes + run.out.used;
  for (;;) {
    const std::size_t first = next_separator(scan);
    const std::size_t second = next_separator(scan);
    const std::size_t cr = next_separator(scan);
    const std::size_t lf = next_separator(scan);
    if (lf >= last_line_feed) {
      break;
    }
    const bool plain = bytes[first] == field_separator && bytes[second] == field_separator &&
                       bytes[cr] == carriage_return && lf == cr + 1 && bytes[lf] == line_feed &&
                       is_plain_field(bytes, start, first) &&
                       is_plain_field(bytes, first + 1, second) &&
                       is_plain_field(bytes, second + 1, cr);
    if (!plain) {
      break;
    }
    if (to > last_entry_start(run.out, entry_room)) {
      finish_output(run, to);
      flush_output(run);
      to = run.out.bytes;
    }
    to = put(to, entry_start);
    to = put_field(to, bytes + start, first - start);
    to = put(to, value_separator);
    to = put_field(to, bytes + first + 1, second - first - 1);
    to = put(to, value_separator);
    to = put_field(to, bytes + second + 1, cr - second - 1);
    to = put(to, entry_end);
    start = lf + 1;
  }
  finish_output(run, to);
  take_plain_lines(run, start);
}

void convert_plain_lines(conversion& run) {
  if (run.by_shuffle) {
    convert_plain_lines_by_shuffle(run);
  } else {
    convert_plain_lines_by_mask(run);
  }
}

void note_first_line(conversion& run, std::string_view line) {
  if (run.at_first_line) {
    run.byte_order_mark = line.substr(0, byte_order_mark.size()) == byte_order_mark;
    run.at_first_line = false;
  }
}

}  // namespace

conversion_result convert_palette(palette_buffers& buffers, byte_source input, byte_sink output,
                                  line_scan scan) {
  conversion run{};
  run.by_shuffle = scan == line_scan::fastest && line_shuffles_available();
  run.in.source = input;
  run.in.bytes = buffers.input;
  run.in.non_digits = buffers.non_digits;
  run.out.sink = output;
  run.out.blocks = buffers.output;
  run.out.bytes = buffers.output[0];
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
