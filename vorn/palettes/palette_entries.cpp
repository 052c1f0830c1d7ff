/*
 * Turns the text list that convert_palette writes back into numbers. read_list_bytes stands as the
 * conversion's output, parses each block byte by byte, and passes each finished entry to the
 * caller's sink. The parse state is kept in one list_reader between calls, so a value or an entry
 * may be split over two blocks.
 */
#include "palette_entries.h"

#include <cstddef>
#include <cstdint>

namespace {

// The list read back as it is written: " a, b, c," an entry, each value an optional '-' and
// decimal digits; every other byte ends a value.
struct list_reader {
  entry_sink entries;
  palette_entry entry;
  int field;
  std::int32_t magnitude;
  bool negative;
  bool in_value;
};

// Stores the value and clears the state for the next. The third value completes the entry, which
// is handed on before its index grows, so the first entry is number 0.
void end_value(list_reader& reader) {
  const std::int32_t value = reader.negative ? -reader.magnitude : reader.magnitude;
  reader.entry.values[reader.field] = static_cast<std::int16_t>(value);
  reader.magnitude = 0;
  reader.negative = false;
  reader.in_value = false;
  if (++reader.field == entry_values) {
    reader.entries.take(reader.entries.context, reader.entry);
    ++reader.entry.index;
    reader.field = 0;
  }
}

// Braces, spaces and line ends outside a value change nothing; " -12," gives -12 at its comma.
void read_list_byte(list_reader& reader, char byte) {
  if (byte >= '0' && byte <= '9') {
    reader.magnitude = reader.magnitude * 10 + (byte - '0');
    reader.in_value = true;
  } else if (byte == '-') {
    reader.negative = true;
  } else if (reader.in_value) {
    end_value(reader);
  }
}

int read_list_bytes(void* context, const char* bytes, std::size_t size) {
  auto& reader = *static_cast<list_reader*>(context);
  for (std::size_t i = 0; i < size; ++i) {
    read_list_byte(reader, bytes[i]);
  }
  return 0;
}

}  // namespace

conversion_result read_palette_entries(palette_buffers& buffers, byte_source input,
                                       entry_sink entries) {
  list_reader reader{};
  reader.entries = entries;
  return convert_palette(buffers, input, {read_list_bytes, &reader});
}
