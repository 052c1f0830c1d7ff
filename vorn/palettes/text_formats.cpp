#include "text_formats.h"

#include <array>
#include <bit>
#include <cstring>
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

// GIMP writes an entry as "%3d %3d %3d", then a tab and a name or nothing.
constexpr std::size_t gimp_entry_width = 11;
constexpr std::size_t gimp_column_width = 4;

// What a byte adds to a value of GIMP's own layout by its column among the value's three: a digit
// its worth there, a leading space nothing. A byte that no value has there adds column_bad, and a
// digit in the first column and a space in the second each add column_mark, so that the two
// together ("4 2") add up to column_bad too. A sum is a value when it has no bit but column_mark
// and those of 0-255.
constexpr int column_mark = 0x400;  // above any three digits
constexpr int column_bad = 2 * column_mark;
constexpr int column_value_bits = top_level | column_mark;

constexpr std::array<std::array<std::uint16_t, 256>, 3> column_worths = [] {
  std::array<std::array<std::uint16_t, 256>, 3> worths{};
  constexpr int place_values[] = {100, 10, 1};
  for (std::size_t column = 0; column < 3; ++column) {
    for (int c = 0; c < 256; ++c) {
      int worth = column_bad;
      if (c >= '0' && c <= '9') {
        worth = (c - '0') * place_values[column] + (column == 0 ? column_mark : 0);
      } else if (c == ' ' && column != 2) {
        worth = column == 1 ? column_mark : 0;
      }
      worths[column][static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(worth);
    }
  }
  return worths;
}();

// The sum of the worths of the three bytes at `at` in their columns (column_worths).
int column_sum(const char* at) {
  return column_worths[0][static_cast<unsigned char>(at[0])] +
         column_worths[1][static_cast<unsigned char>(at[1])] +
         column_worths[2][static_cast<unsigned char>(at[2])];
}

// Reads the entry of GIMP's own layout, the gimp_entry_width bytes at `at` ("  7  42 255"), into
// `entry`: false when they are laid out otherwise, and then `entry` is to be read again by
// read_values. No branch depends on the digits.
bool read_gimp_layout(const char* at, palette_entry& entry) {
  const int red = column_sum(at);
  const int green = column_sum(at + gimp_column_width);
  const int blue = column_sum(at + 2 * gimp_column_width);
  const bool spaced = at[gimp_column_width - 1] == ' ' && at[2 * gimp_column_width - 1] == ' ';
  entry.values[0] = static_cast<std::int16_t>(red & top_level);
  entry.values[1] = static_cast<std::int16_t>(green & top_level);
  entry.values[2] = static_cast<std::int16_t>(blue & top_level);
  return ((red | green | blue) & ~column_value_bits) == 0 && spaced;
}

// Reads an entry of GIMP's own layout at the start of `line` into `entry`: false when the line is
// laid out otherwise, and then `entry` is to be read again by read_values.
bool read_gimp_columns(std::string_view line, palette_entry& entry) {
  if (line.size() < gimp_entry_width ||
      (line.size() > gimp_entry_width && !is_blank(line[gimp_entry_width]))) {
    return false;
  }
  return read_gimp_layout(line.data(), entry);
}

constexpr std::size_t word_bytes = sizeof(std::uint64_t);

// The offset of the first LF among the word_bytes bytes at `bytes`, or word_bytes for none,
// whatever the processor's byte order.
unsigned line_feed_offset(const char* bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t low_bits = 0x7f * ones;
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  const std::uint64_t x = word ^ (ones * '\n');
  // The top bit of each byte that is zero, and no other: the sum of a byte's low seven bits and
  // 0x7f reaches its top bit exactly when they are not all zero, and carries no further.
  const std::uint64_t line_feeds = ~(((x & low_bits) + low_bits) | x) & ~low_bits;
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(line_feeds)
                                                             : std::countl_zero(line_feeds);
  return static_cast<unsigned>(bit) / 8;
}

// A name after an entry of GIMP's own layout is looked for its LF in this many bytes after the
// tab that starts it ("Index 1000000" and most colour names fit); a longer one is left to
// next_line.
constexpr std::size_t gimp_name_reach = 2 * word_bytes;
// The bytes from a line's start that gimp_line_size looks at.
constexpr std::size_t gimp_line_reach = gimp_entry_width + 1 + gimp_name_reach;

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

// The size, without its LF, of the line at `at`, which has gimp_line_reach bytes, when its
// entry's gimp_entry_width bytes are followed by its LF, or by a tab and a name whose LF lies
// within gimp_name_reach bytes; else 0.
std::size_t gimp_line_size(const char* at) {
  const char after = at[gimp_entry_width];
  if (after == '\n') {
    return gimp_entry_width;
  }
  if (after != '\t') {
    return 0;
  }
  const char* const name = at + gimp_entry_width + 1;
  const unsigned first = line_feed_offset(name);
  const unsigned second = line_feed_offset(name + word_bytes);
  return first < word_bytes    ? gimp_entry_width + 1 + first
         : second < word_bytes ? gimp_entry_width + 1 + word_bytes + second
                               : 0;
}

// The entries a run holds at most, handed on at once.
constexpr std::size_t run_size = 128;

// Reads the lines that the block holds whole from the input's place on, each a line of one
// format's common layout, into `run`, up to run_size of them, numbered from `index`; returns how
// many. `line_size(at)` is the size, without its LF, of the line at `at` in the layout, or 0 for a
// line laid out otherwise; `read_entry(at, entry)` reads its entry, false when it has none. A line
// may be looked at as far as `reach` bytes from its start. Stops before any other line, which is
// left to next_line, and near the block's end.
template <typename LineSize, typename ReadEntry>
std::size_t read_line_run(line_input& lines, std::uint64_t index, palette_entry* run,
                          std::size_t reach, LineSize line_size, ReadEntry read_entry) {
  byte_input& input = lines.bytes;
  if (input.end - input.start < reach) {
    return 0;
  }
  const char* at = input.block + input.start;
  const char* const last = input.block + (input.end - reach);
  std::size_t count = 0;
  while (count < run_size && at <= last) {
    const std::size_t size = line_size(at);
    if (size == 0 || !read_entry(at, run[count])) {
      break;
    }
    // The lines after it as long as it (in a GIMP palette, names of one length, or none): the next
    // line is taken to start where this one's size puts it before its LF is found, which only
    // confirms it, so that the lines' work overlaps.
    do {
      run[count].index = index + count;
      ++count;
      at += size + 1;
    } while (count < run_size && at <= last && read_entry(at, run[count]) && line_size(at) == size);
  }
  input.start = static_cast<std::size_t>(at - input.block);
  lines.number += count;
  return count;
}

// read_line_run of the entries of GIMP's own layout, with a name or none after them: most of a
// palette that GIMP wrote.
std::size_t read_gimp_layout_run(line_input& lines, std::uint64_t index, palette_entry* run) {
  return read_line_run(lines, index, run, gimp_line_reach, gimp_line_size, read_gimp_layout);
}

// Hands on the `count` entries of `run`.
void hand_on_run(entry_sink entries, const palette_entry* run, std::size_t count) {
  if (entries.take_run != nullptr) {
    entries.take_run(entries.context, run, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    entries.take(entries.context, run[i]);
  }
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

// A hex colour line of the common layout: six hex digits after a '#' or none, then the LF.
constexpr std::size_t hex_line_reach = 1 + hex_colour_digits + 1;

// The size, without its LF, of the line at `at`, which has hex_line_reach bytes, when it is six
// bytes after a '#' or none, then its LF; else 0.
std::size_t hex_line_size(const char* at) {
  const std::size_t size = (at[0] == '#' ? 1 : 0) + hex_colour_digits;
  return at[size] == '\n' ? size : 0;
}

// Reads the colour of a line of hex_line_size into `entry`; false when it is none.
bool read_hex_line(const char* at, palette_entry& entry) {
  return read_hex_colour({at + (at[0] == '#' ? 1 : 0), hex_colour_digits}, entry);
}

}  // namespace

format_result read_gimp_palette(line_input& lines, entry_sink entries) {
  std::string_view line;
  if (!next_line(lines, &line) || trim_end(line) != gimp_header) {
    return result_of(lines, fault_at(format_fault_kind::no_gimp_header, 1));
  }
  palette_entry entry{};
  bool in_header = true;
  while (true) {
    palette_entry run[run_size];
    const std::size_t count = read_gimp_layout_run(lines, entry.index, run);
    if (count != 0) {
      in_header = false;
      hand_on_run(entries, run, count);
      entry.index += count;
      continue;
    }
    if (!next_line(lines, &line)) {
      break;
    }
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
  while (true) {
    palette_entry run[run_size];
    const std::size_t count =
        read_line_run(lines, entry.index, run, hex_line_reach, hex_line_size, read_hex_line);
    if (count != 0) {
      hand_on_run(entries, run, count);
      entry.index += count;
      continue;
    }
    if (!next_line(lines, &line)) {
      break;
    }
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
