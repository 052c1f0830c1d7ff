#include "palette.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "number_text.h"

namespace {

constexpr std::size_t block_size = 64 * 1024;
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

// Reads up to the line end (taken) or a 0x1A (left for the end test), keeping the first 255 bytes.
void read_line(conversion& run, short_text& line) {
  line.length = 0;
  input_buffer& in = run.in;
  while (in.position != in.end || refill(run)) {
    const char* const start = in.bytes + in.position;
    const char* const stop = in.bytes + in.end;
    const char* end = start;
    while (end != stop && *end != line_end_byte && *end != end_of_file_byte) {
      ++end;
    }
    append_to_line(line, start, static_cast<std::size_t>(end - start));
    in.position = static_cast<std::size_t>(end - in.bytes);
    if (end == stop) {
      continue;
    }
    if (*end == line_end_byte) {
      ++in.position;
      if (peek_byte(run) == line_feed) {
        ++in.position;
      }
    }
    return;
  }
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
  const std::size_t space = rest.find(field_separator);
  if (space == std::string_view::npos) {
    return {};
  }
  const std::string_view field = rest.substr(0, space);
  rest.remove_prefix(space + 1);
  return field;
}

std::int32_t field_value(std::string_view field) {
  // Kept to its low 16 bits, then widened back with its sign.
  return static_cast<std::int16_t>(text_to_int(field));
}

void write_entry(conversion& run, std::string_view line) {
  std::string_view rest = line;
  const std::int32_t first = field_value(take_field(rest));
  const std::int32_t second = field_value(take_field(rest));
  const std::int32_t third = field_value(rest);
  if (failed(run)) {
    return;
  }
  char* to = reserve_output(run, longest_entry);
  to = put(to, " ");
  to = put(to, text_of(int_to_text(first)));
  to = put(to, value_separator);
  to = put(to, text_of(int_to_text(second)));
  to = put(to, value_separator);
  to = put(to, text_of(int_to_text(third)));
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
  run.in.exhausted = false;
  run.out.sink = output;
  run.out.used = 0;

  short_text line;
  write_text(run, opening_line);
  while (!input_at_end(run)) {
    read_line(run, line);
    write_entry(run, text_of(line));
  }
  write_text(run, closing_line);
  flush_output(run);
  return run.status;
}
