/*
 * Builds a message piece by piece in a fixed buffer and writes it out as a single line. Each
 * report function empties the one shared line with new_line, appends its pieces and ends with
 * print_line, so one report must be complete before the next starts. Every append comes down to
 * add_byte, which keeps it inside the buffer. File names go in through add_name, which escapes
 * them; other text goes in through add_text unchanged.
 */
#include "messages.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view cut_mark = "...";
constexpr std::string_view hex_digits = "0123456789abcdef";
#ifdef _WIN32
constexpr std::string_view loop_of_links_text =
    "a loop of symbolic links, or too long a chain of them";
#endif

// Room kept for the cut mark and the line end.
constexpr std::size_t usable = message_line::capacity - cut_mark.size() - 1;

// `usable` is 40000 - 3 - 1 = 39996. A byte that comes at that length is replaced by the mark,
// which takes the length to 39999; later bytes match neither branch and are dropped, so the mark
// is added once and the last index stays free for the line end.
void add_byte(message_line& line, char byte) {
  if (line.length < usable) {
    line.text[line.length++] = byte;
  } else if (line.length == usable) {
    std::memcpy(line.text + line.length, cut_mark.data(), cut_mark.size());
    line.length += cut_mark.size();
  }
}

void add_hex_byte(message_line& line, unsigned char byte) {
  add_text(line, "\\x");
  add_byte(line, hex_digits[byte >> 4]);
  add_byte(line, hex_digits[byte & 0xF]);
}

void add_code_point_escape(message_line& line, std::uint32_t code_point) {
  add_text(line, "\\u");
  for (int shift = 12; shift >= 0; shift -= 4) {
    add_byte(line, hex_digits[(code_point >> shift) & 0xF]);
  }
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at`, and its code point; 0 when it is none (a stray
// continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut short).
std::size_t utf8_sequence(const unsigned char* at, std::uint32_t* code_point) {
  const unsigned char lead = at[0];
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // The zero that ends a name is no continuation byte, so a sequence cut short by the end of the
    // name stops here and nothing past it is read.
    if (!is_continuation(at[i])) {
      return 0;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (at[i] & 0x3F);
  }
  // `least` catches overlong forms that the lead byte lets through, such as E0 80 80, whose value
  // 0 is under 0x800.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *code_point = value;
  return length;
}

// Characters that print as nothing visible yet end a line or reorder what follows.
bool breaks_or_reorders(std::uint32_t code_point) {
  return (code_point >= 0x80 && code_point <= 0x9F) || code_point == 0x2028 ||
         code_point == 0x2029 || (code_point >= 0x202A && code_point <= 0x202E) ||
         (code_point >= 0x2066 && code_point <= 0x2069) || code_point == 0x200E ||
         code_point == 0x200F || code_point == 0x061C;
}

void add_control(message_line& line, unsigned char byte) {
  switch (byte) {
    case '\t':
      add_text(line, "\\t");
      return;
    case '\n':
      add_text(line, "\\n");
      return;
    case '\r':
      add_text(line, "\\r");
      return;
    default:
      add_hex_byte(line, byte);
  }
}

}  // namespace

void clear(message_line& line) { line.length = 0; }

void add_text(message_line& line, std::string_view text) {
  for (const char c : text) {
    add_byte(line, c);
  }
}

void add_number(message_line& line, std::uint64_t number) {
  // The largest 64-bit number has 20 digits. They come lowest first and are added in reverse; the
  // do loop gives 0 its one digit.
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) {
    add_byte(line, digits[--count]);
  }
}

void add_name(message_line& line, const char* name) {
  const auto* at = reinterpret_cast<const unsigned char*>(name);
  while (*at != '\0') {
    const unsigned char byte = *at;
    if (byte < 0x20 || byte == 0x7F) {
      add_control(line, byte);
      ++at;
      continue;
    }
    if (byte < 0x80) {
      add_byte(line, static_cast<char>(byte));
      ++at;
      continue;
    }
    std::uint32_t code_point = 0;
    const std::size_t length = utf8_sequence(at, &code_point);
    if (length == 0) {
      add_hex_byte(line, byte);
      // Only one byte is passed over, so the next is judged afresh: in E2 82 2E, both E2 and 82
      // are escaped and the dot is kept.
      ++at;
    } else if (breaks_or_reorders(code_point)) {
      add_code_point_escape(line, code_point);
      at += length;
    } else {
      add_text(line, std::string_view(reinterpret_cast<const char*>(at), length));
      at += length;
    }
  }
}

void print_line(std::FILE* out, message_line& line) {
  // The line end takes the byte add_byte keeps free and is not counted in `length`.
  line.text[line.length] = '\n';
  static_cast<void>(std::fwrite(line.text, 1, line.length + 1, out));
}

namespace {

message_line shared_line;

}  // namespace

message_line& new_line() {
  clear(shared_line);
  return shared_line;
}

void add_reason(message_line& line, int error) {
  add_text(line, ": ");
#ifdef _WIN32
  // Windows' C runtime has words only for the errno values of its own table, and calls ELOOP,
  // which a loop of symbolic links gives, "Unknown error".
  if (error == ELOOP) {
    add_text(line, loop_of_links_text);
    return;
  }
#endif
  add_text(line, std::strerror(error));
}

void report_failure(std::FILE* out, std::string_view operation, const char* file, int error) {
  message_line& line = new_line();
  add_text(line, "vorn: cannot ");
  add_text(line, operation);
  add_text(line, " ");
  add_name(line, file);
  add_reason(line, error);
  print_line(out, line);
}

void report_rename_failure(std::FILE* out, const char* from, const char* to, int error) {
  message_line& line = new_line();
  add_text(line, "vorn: cannot rename ");
  add_name(line, from);
  add_text(line, " to ");
  add_name(line, to);
  add_reason(line, error);
  print_line(out, line);
}

void report_problem(std::FILE* out, const char* file, std::string_view text) {
  message_line& line = new_line();
  add_text(line, "vorn: ");
  add_name(line, file);
  add_text(line, ": ");
  add_text(line, text);
  print_line(out, line);
}

// Unlike the other reports, this one starts with the file name, without "vorn: ". `kind` and
// `text` are added unescaped, so a line end in either would split the message.
void report_at_line(std::FILE* out, const char* file, std::uint64_t line_number,
                    std::string_view kind, std::string_view text) {
  message_line& line = new_line();
  add_name(line, file);
  add_text(line, ":");
  add_number(line, line_number);
  add_text(line, ": ");
  add_text(line, kind);
  add_text(line, ": ");
  add_text(line, text);
  print_line(out, line);
}
