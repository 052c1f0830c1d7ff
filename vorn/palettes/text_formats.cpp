#include "text_formats.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view gimp_header = "GIMP Palette";
constexpr std::string_view gimp_name_key = "Name:";
constexpr std::string_view gimp_columns_key = "Columns:";
constexpr std::string_view jasc_header = "JASC-PAL";
constexpr std::string_view jasc_version = "0100";
constexpr std::uint64_t jasc_count_line = 3;
constexpr int top_level = 255;
constexpr std::size_t hex_colour_digits = 6;
// A count past this is no count of a palette that fits anywhere, and keeps the sum from wrapping.
constexpr std::uint64_t largest_count = std::uint64_t{1} << 48;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// `text` from its first byte that is no space or tab.
std::string_view skip_blanks(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_blank(text[at])) {
    ++at;
  }
  // Cut in place: substr would bring in the C++ library's exception for a position past the end,
  // which cannot happen here.
  text.remove_prefix(at);
  return text;
}

// `text` up to its last byte that is no space or tab.
std::string_view trim_end(std::string_view text) {
  std::size_t size = text.size();
  while (size > 0 && is_blank(text[size - 1])) {
    --size;
  }
  return text.substr(0, size);
}

// Takes the next field of `rest` (bytes up to a space or tab) off it, after any blanks.
std::string_view take_field(std::string_view& rest) {
  rest = skip_blanks(rest);
  std::size_t size = 0;
  while (size < rest.size() && !is_blank(rest[size])) {
    ++size;
  }
  const std::string_view field = rest.substr(0, size);
  rest.remove_prefix(size);
  return field;
}

// The decimal number `field` into *number, up to largest_count; false when it is no digits alone.
bool read_decimal(std::string_view field, std::uint64_t* number) {
  if (field.empty()) {
    return false;
  }
  std::uint64_t total = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') {
      return false;
    }
    total = total * 10 + static_cast<std::uint64_t>(c - '0');
    total = total > largest_count ? largest_count : total;
  }
  *number = total;
  return true;
}

// The fault of value `value`, the field at the start of `rest`, which is missing, no number or
// over 255, on line `line`; none for a field that is a value.
format_fault value_fault(std::string_view rest, int value, std::uint64_t line) {
  const std::string_view field = take_field(rest);
  std::uint64_t number = 0;
  format_fault fault{};
  if (field.empty()) {
    fault = fault_at(format_fault_kind::no_value, line);
  } else if (!read_decimal(field, &number)) {
    fault = with_field(fault_at(format_fault_kind::not_a_number, line), field);
  } else if (number > top_level) {
    fault = with_field(fault_at(format_fault_kind::over_255, line), field);
  }
  fault.value = value;
  return fault;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// How each byte counts in a value of GIMP's own layout, three columns a value: a digit's value, a
// space's 0, and which of the two it is.
struct column_byte {
  std::uint8_t value;
  std::uint8_t digit;
  std::uint8_t space;
};

constexpr std::array<column_byte, 256> column_bytes = [] {
  std::array<column_byte, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    const bool digit = c >= '0' && c <= '9';
    bytes[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(digit ? c - '0' : 0),
                                          static_cast<std::uint8_t>(digit ? 1 : 0),
                                          static_cast<std::uint8_t>(c == ' ' ? 1 : 0)};
  }
  return bytes;
}();

// GIMP writes an entry as "%3d %3d %3d", then a tab and a name or nothing.
constexpr std::size_t gimp_entry_width = 11;
constexpr std::size_t gimp_column_width = 4;

// Reads a value of GIMP's own layout, the three bytes at `at` ("  7", " 42", "255"), into *value:
// 0 when they are no digits after spaces, or over 255, else 1. No branch depends on the digits.
int read_column(const char* at, int* value) {
  const column_byte& a = column_bytes[static_cast<unsigned char>(at[0])];
  const column_byte& b = column_bytes[static_cast<unsigned char>(at[1])];
  const column_byte& c = column_bytes[static_cast<unsigned char>(at[2])];
  const int number = a.value * 100 + b.value * 10 + c.value;
  *value = number;
  return (c.digit & (b.digit | (a.space & b.space)) & (a.digit | a.space)) &
         static_cast<int>(number <= top_level);
}

// Reads an entry of GIMP's own layout at the start of `line` into `entry`: false when the line is
// laid out otherwise, and then `entry` is to be read again by read_values.
bool read_gimp_columns(std::string_view line, palette_entry& entry) {
  if (line.size() < gimp_entry_width ||
      (line.size() > gimp_entry_width && !is_blank(line[gimp_entry_width]))) {
    return false;
  }
  const char* const at = line.data();
  int red = 0;
  int green = 0;
  int blue = 0;
  const int laid_out = read_column(at, &red) & static_cast<int>(at[3] == ' ') &
                       read_column(at + gimp_column_width, &green) &
                       static_cast<int>(at[7] == ' ') &
                       read_column(at + 2 * gimp_column_width, &blue);
  entry.values[0] = static_cast<std::int16_t>(red);
  entry.values[1] = static_cast<std::int16_t>(green);
  entry.values[2] = static_cast<std::int16_t>(blue);
  return laid_out != 0;
}

// Reads the three values at the start of `rest` into `entry`, taking them off `rest`; false, with
// *fault set, for a value that is missing, no number or over 255, on line `line`. The common
// value, one to three digits, is read in one pass; any other is judged by value_fault.
bool read_values(std::string_view& rest, std::uint64_t line, palette_entry& entry,
                 format_fault* fault) {
  const char* at = rest.data();
  const char* const end = at + rest.size();
  for (int i = 0; i < entry_values; ++i) {
    while (at != end && is_blank(*at)) {
      ++at;
    }
    const char* const start = at;
    int number = 0;
    while (at != end && is_digit(*at) && at - start < 3) {
      number = number * 10 + (*at - '0');
      ++at;
    }
    if (at == start || (at != end && !is_blank(*at)) || number > top_level) {
      std::string_view field = rest;
      field.remove_prefix(static_cast<std::size_t>(start - rest.data()));
      *fault = value_fault(field, i, line);
      if (fault->kind != format_fault_kind::none) {
        return false;
      }
      // A value of leading zeros, longer than three digits.
      std::uint64_t value = 0;
      read_decimal(take_field(field), &value);
      number = static_cast<int>(value);
      at = field.data();
    }
    entry.values[i] = static_cast<std::int16_t>(number);
  }
  rest = {at, static_cast<std::size_t>(end - at)};
  return true;
}

// Hands on `entry` and numbers the next one.
void hand_on(entry_sink entries, palette_entry& entry) {
  entries.take(entries.context, entry);
  ++entry.index;
}

// What a reader gives after its last line: the failed read, or `fault`.
format_result result_of(const line_input& lines, const format_fault& fault) {
  return {lines.bytes.error, lines.bytes.error != 0 ? format_fault{} : fault};
}

bool starts_with(std::string_view text, std::string_view start) { return text.starts_with(start); }

// Whether the line `line` of a GIMP palette gives no entry: blank, a comment, or, before the first
// entry (`in_header`), its name or columns.
bool is_gimp_note(std::string_view line, bool in_header) {
  return line.empty() || line[0] == '#' ||
         (in_header && (starts_with(line, gimp_name_key) || starts_with(line, gimp_columns_key)));
}

// The value of each byte as a hex digit, or -1.
constexpr std::array<std::int8_t, 256> hex_digit_values = [] {
  std::array<std::int8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[static_cast<std::size_t>(c)] =
        static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1);
  }
  return values;
}();

int hex_digit_value(char c) { return hex_digit_values[static_cast<unsigned char>(c)]; }

// Reads the colour `text`, six hex digits, into `entry`; false when it is none.
bool read_hex_colour(std::string_view text, palette_entry& entry) {
  if (text.size() != hex_colour_digits) {
    return false;
  }
  // Every digit is read before any is judged, so that a common colour takes no branch a digit.
  int any_bad = 0;
  for (std::size_t i = 0; i < entry_values; ++i) {
    const int high = hex_digit_value(text[2 * i]);
    const int low = hex_digit_value(text[2 * i + 1]);
    any_bad |= high | low;
    entry.values[i] = static_cast<std::int16_t>(high * 16 + low);
  }
  return any_bad >= 0;
}

}  // namespace

format_result read_gimp_palette(line_input& lines, entry_sink entries) {
  std::string_view line;
  if (!next_line(lines, &line) || trim_end(line) != gimp_header) {
    return result_of(lines, fault_at(format_fault_kind::no_gimp_header, 1));
  }
  palette_entry entry{};
  bool in_header = true;
  while (next_line(lines, &line)) {
    if (read_gimp_columns(line, entry)) {
      in_header = false;
      hand_on(entries, entry);
      continue;
    }
    std::string_view rest = skip_blanks(line);
    if (is_gimp_note(rest, in_header)) {
      continue;
    }
    in_header = false;
    format_fault fault;
    if (!read_values(rest, lines.number, entry, &fault)) {
      return {0, fault};
    }
    hand_on(entries, entry);
  }
  return result_of(lines, {});
}

format_result read_jasc_palette(line_input& lines, entry_sink entries) {
  std::string_view line;
  if (!next_line(lines, &line) || trim_end(line) != jasc_header) {
    return result_of(lines, fault_at(format_fault_kind::no_jasc_header, 1));
  }
  if (!next_line(lines, &line) || trim_end(line) != jasc_version) {
    return result_of(lines, fault_at(format_fault_kind::no_jasc_header, 2));
  }
  const bool has_count = next_line(lines, &line);
  const std::string_view count_text = has_count ? trim_end(skip_blanks(line)) : "";
  std::uint64_t counted = 0;
  if (!read_decimal(count_text, &counted)) {
    return result_of(
        lines, with_field(fault_at(format_fault_kind::no_jasc_count, jasc_count_line), count_text));
  }
  palette_entry entry{};
  while (entry.index < counted && next_line(lines, &line)) {
    std::string_view rest = line;
    format_fault fault;
    if (!read_values(rest, lines.number, entry, &fault)) {
      return {0, fault};
    }
    if (!skip_blanks(rest).empty()) {
      return {0,
              with_field(fault_at(format_fault_kind::extra_text, lines.number), skip_blanks(rest))};
    }
    hand_on(entries, entry);
  }
  format_fault fault{};
  if (entry.index < counted) {
    fault = fault_at(format_fault_kind::jasc_too_few, lines.number + 1);
  }
  while (fault.kind == format_fault_kind::none && next_line(lines, &line)) {
    if (!skip_blanks(line).empty()) {
      fault = fault_at(format_fault_kind::jasc_too_many, lines.number);
    }
  }
  fault.count = entry.index;
  fault.counted = counted;
  return result_of(lines, fault);
}

format_result read_hex_palette(line_input& lines, entry_sink entries) {
  std::string_view line;
  palette_entry entry{};
  while (next_line(lines, &line)) {
    const std::string_view text = trim_end(skip_blanks(line));
    if (text.empty()) {
      continue;
    }
    std::string_view digits = text;
    if (digits[0] == '#') {
      digits.remove_prefix(1);
    }
    if (!read_hex_colour(digits, entry)) {
      return {0, with_field(fault_at(format_fault_kind::not_hex_colour, lines.number), text)};
    }
    hand_on(entries, entry);
  }
  return result_of(lines, {});
}
