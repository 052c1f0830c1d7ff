#include "palette.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "number_text.h"

namespace {

constexpr std::size_t block_size = std::size_t{128} * 1024;
constexpr char line_end_byte = '\r';
constexpr char line_feed = '\n';
constexpr char end_of_file_byte = '\x1a';
constexpr char field_separator = ' ';
constexpr std::string_view opening_line = "{\r\n";
constexpr std::string_view closing_line = "}\r\n";
constexpr std::string_view value_separator = ", ";
constexpr std::string_view entry_end = ",\r\n";
// " -32768, -32768, -32768," CR LF
constexpr std::size_t longest_entry = 26;

struct input_buffer {
  byte_source source;
  std::size_t position;
  std::size_t end;
  std::size_t end_of_file;  // position of the block's first 0x1A, or end
  bool exhausted;
  char bytes[block_size];
};

struct output_buffer {
  byte_sink sink;
  std::size_t used;
  char bytes[block_size];
};

struct conversion {
  io_status status;
  input_buffer in;
  output_buffer out;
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
  const int error = in.source.read(in.source.context, in.bytes, block_size, &count);
  if (error != 0) {
    record_failure(run, failed_side::input, error);
    return false;
  }
  in.position = 0;
  in.end = count;
  const void* const eof_byte = std::memchr(in.bytes, end_of_file_byte, count);
  in.end_of_file = eof_byte != nullptr
                       ? static_cast<std::size_t>(static_cast<const char*>(eof_byte) - in.bytes)
                       : count;
  in.exhausted = count == 0;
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
  return failed(run) || next == -1 || next == static_cast<unsigned char>(end_of_file_byte);
}

void append_to_line(short_text& line, const char* bytes, std::size_t size) {
  const std::size_t room = short_text_capacity - line.length;
  const std::size_t kept = size < room ? size : room;
  std::memcpy(line.chars.data() + line.length, bytes, kept);
  line.length += kept;
}

// Where the line starting at `from` stops in the buffer: at its CR, at a 0x1A, or at the end of
// the buffer.
const char* find_line_stop(const input_buffer& in, const char* from) {
  const char* const limit = in.bytes + in.end_of_file;
  const void* const line_end =
      std::memchr(from, line_end_byte, static_cast<std::size_t>(limit - from));
  return line_end != nullptr ? static_cast<const char*>(line_end) : limit;
}

// Takes the line end at `stop` (a CR, with an LF right after it) or leaves it (a 0x1A).
void take_line_end(conversion& run, const char* stop) {
  input_buffer& in = run.in;
  in.position = static_cast<std::size_t>(stop - in.bytes);
  if (*stop == line_end_byte) {
    ++in.position;
    if (peek_byte(run) == line_feed) {
      ++in.position;
    }
  }
}

std::string_view first_bytes_of_line(const char* start, const char* stop) {
  const auto length = static_cast<std::size_t>(stop - start);
  return {start, length < short_text_capacity ? length : short_text_capacity};
}

// Reads up to the line end (taken) or a 0x1A (left for the end test) and gives the line's first
// 255 bytes. The text stays valid until the next read.
std::string_view read_line(conversion& run, short_text& line) {
  input_buffer& in = run.in;
  const char* const start = in.bytes + in.position;
  const char* const stop = find_line_stop(in, start);
  // Usually the line and the byte after its CR are in the buffer: use the line where it lies.
  if (stop + 1 < in.bytes + in.end) {
    const std::string_view text = first_bytes_of_line(start, stop);
    take_line_end(run, stop);
    return text;
  }
  // Otherwise the line runs across blocks: keep its first bytes while reading on.
  line.length = 0;
  while (in.position != in.end || refill(run)) {
    const char* const from = in.bytes + in.position;
    const char* const to = find_line_stop(in, from);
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
  if (block_size - run.out.used < size) {
    flush_output(run);
  }
  return run.out.bytes + run.out.used;
}

char* put(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

void write_text(conversion& run, std::string_view text) {
  if (failed(run)) {
    return;
  }
  char* const end = put(reserve_output(run, text.size()), text);
  run.out.used = static_cast<std::size_t>(end - run.out.bytes);
}

// The field before the next space, taken off `rest` with that space; with no space left, an empty
// field and `rest` unchanged.
std::string_view take_field(std::string_view& rest) {
  const char* const begin = rest.data();
  const char* const end = begin + rest.size();
  const char* space = begin;
  while (space != end && *space != field_separator) {
    ++space;
  }
  if (space == end) {
    return {};
  }
  rest = {space + 1, static_cast<std::size_t>(end - space - 1)};
  return {begin, static_cast<std::size_t>(space - begin)};
}

std::int16_t field_value(std::string_view field) {
  // Kept to its low 16 bits as a signed value.
  return static_cast<std::int16_t>(text_to_int(field));
}

// The text of each 16-bit value, made by int_to_text on first use: palettes repeat few values.
struct value_text {
  std::uint8_t length;  // 0 until made
  char chars[7];        // "-32768" is the longest
};
value_text value_texts[1 << 16];

// Puts the text of `value` at `to`, writing a whole slot (the caller has room for it).
char* put_value(char* to, std::int16_t value) {
  value_text& slot = value_texts[static_cast<std::uint16_t>(value)];
  if (slot.length == 0) {
    const short_text text = int_to_text(value);
    std::memcpy(slot.chars, text.chars.data(), text.length);
    slot.length = static_cast<std::uint8_t>(text.length);
  }
  std::memcpy(to, slot.chars, sizeof slot.chars);
  return to + slot.length;
}

void write_entry(conversion& run, std::string_view line) {
  std::string_view rest = line;
  const std::int16_t first = field_value(take_field(rest));
  const std::int16_t second = field_value(take_field(rest));
  const std::int16_t third = field_value(rest);
  if (failed(run)) {
    return;
  }
  char* to = reserve_output(run, longest_entry + sizeof(value_text));
  to = put(to, " ");
  to = put_value(to, first);
  to = put(to, value_separator);
  to = put_value(to, second);
  to = put(to, value_separator);
  to = put_value(to, third);
  to = put(to, entry_end);
  run.out.used = static_cast<std::size_t>(to - run.out.bytes);
}

}  // namespace

io_status convert_palette(byte_source input, byte_sink output) {
  // Static: two blocks are too much for some stacks, and the tool converts once per run.
  static conversion run;
  run.status = {failed_side::none, 0};
  run.in.source = input;
  run.in.position = 0;
  run.in.end = 0;
  run.in.end_of_file = 0;
  run.in.exhausted = false;
  run.out.sink = output;
  run.out.used = 0;

  short_text line;
  write_text(run, opening_line);
  while (!input_at_end(run)) {
    write_entry(run, read_line(run, line));
  }
  write_text(run, closing_line);
  flush_output(run);
  return run.status;
}
