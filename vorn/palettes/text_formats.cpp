#include "text_formats.h"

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
  return text.substr(at);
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

// Reads the three values at the start of `rest` into `entry`, taking them off `rest`; the fault
// of a value that is missing, no number or over 255, on line `line`.
format_fault read_values(std::string_view& rest, std::uint64_t line, palette_entry& entry) {
  for (int i = 0; i < entry_values; ++i) {
    const std::string_view field = take_field(rest);
    std::uint64_t number = 0;
    format_fault fault{};
    if (field.empty()) {
      fault = fault_at(format_fault_kind::no_value, line);
    } else if (!read_decimal(field, &number)) {
      fault = with_field(fault_at(format_fault_kind::not_a_number, line), field);
    } else if (number > top_level) {
      fault = with_field(fault_at(format_fault_kind::over_255, line), field);
    } else {
      entry.values[i] = static_cast<std::int16_t>(number);
      continue;
    }
    fault.value = i;
    return fault;
  }
  return {};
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

bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Whether the line `line` of a GIMP palette gives no entry: blank, a comment, or, before the first
// entry (`in_header`), its name or columns.
bool is_gimp_note(std::string_view line, bool in_header) {
  return line.empty() || line[0] == '#' ||
         (in_header && (starts_with(line, gimp_name_key) || starts_with(line, gimp_columns_key)));
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Reads the colour `text`, six hex digits, into `entry`; false when it is none.
bool read_hex_colour(std::string_view text, palette_entry& entry) {
  if (text.size() != hex_colour_digits) {
    return false;
  }
  for (int i = 0; i < entry_values; ++i) {
    const int high = hex_digit_value(text[2 * i]);
    const int low = hex_digit_value(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    entry.values[i] = static_cast<std::int16_t>(high * 16 + low);
  }
  return true;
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
    std::string_view rest = skip_blanks(line);
    if (is_gimp_note(rest, in_header)) {
      continue;
    }
    in_header = false;
    const format_fault fault = read_values(rest, lines.number, entry);
    if (fault.kind != format_fault_kind::none) {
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
    return result_of(lines, with_field(fault_at(format_fault_kind::no_jasc_count, jasc_count_line),
                                       count_text));
  }
  palette_entry entry{};
  while (entry.index < counted && next_line(lines, &line)) {
    std::string_view rest = line;
    format_fault fault = read_values(rest, lines.number, entry);
    if (fault.kind == format_fault_kind::none && !skip_blanks(rest).empty()) {
      fault = with_field(fault_at(format_fault_kind::extra_text, lines.number), skip_blanks(rest));
    }
    if (fault.kind != format_fault_kind::none) {
      return {0, fault};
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
    const std::string_view digits = text[0] == '#' ? text.substr(1) : text;
    if (!read_hex_colour(digits, entry)) {
      return {0, with_field(fault_at(format_fault_kind::not_hex_colour, lines.number), text)};
    }
    hand_on(entries, entry);
  }
  return result_of(lines, {});
}
