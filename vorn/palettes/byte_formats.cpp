/*
 * Turns bare bytes into numbered palette entries and passes them one by one to a sink. The table
 * reader gathers its bytes first and hands on nothing until length and count have passed; the raw
 * reader hands on triples block by block and can judge the length only at the end. Both test the
 * input's error before any size, so a failed read is not reported as a file of wrong length.
 */
#include "byte_formats.h"

namespace {

constexpr std::size_t table_entries = 256;
constexpr std::size_t table_size = table_entries * entry_values;
constexpr std::size_t counted_table_size = table_size + 4;

// Hands on the entries of the whole triples at `bytes`, numbering them on from `entry`.
void hand_on_triples(const char* bytes, std::size_t size, palette_entry& entry,
                     entry_sink entries) {
  for (std::size_t at = 0; at + entry_values <= size; at += entry_values) {
    for (int i = 0; i < entry_values; ++i) {
      entry.values[i] = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    entries.take(entries.context, entry);
    ++entry.index;
  }
}

// Passes over what the input still holds; returns how many bytes that was.
std::uint64_t skip_rest(byte_input& input) {
  std::uint64_t skipped = 0;
  while (fill_block(input)) {
    skipped += input.end - input.start;
    // Marks the block as taken; without this fill_block would keep returning true without reading
    // on.
    input.start = input.end;
  }
  return skipped;
}

format_result whole_file_fault(format_fault_kind kind, std::uint64_t count) {
  format_fault fault = fault_at(kind, 0);
  fault.count = count;
  return {0, fault};
}

}  // namespace

format_result read_adobe_colour_table(byte_input& input, entry_sink entries) {
  char table[counted_table_size];
  const std::size_t size = take_bytes(input, table, counted_table_size);
  // Draining the input gives the fault the file's full length: 774 bytes are 772 taken and 2
  // skipped.
  const std::uint64_t rest = skip_rest(input);
  if (input.error != 0) {
    return {input.error, {}};
  }
  if ((size != table_size && size != counted_table_size) || rest != 0) {
    return whole_file_fault(format_fault_kind::act_size, size + rest);
  }
  std::size_t used = table_entries;
  if (size == counted_table_size) {
    // The casts keep bytes from 0x80 up from turning negative where char is signed. Bytes 01 01
    // give 1 << 8 | 1 = 257, and 00 10 give 16.
    const auto high = static_cast<std::uint8_t>(table[table_size]);
    const auto low = static_cast<std::uint8_t>(table[table_size + 1]);
    used = std::size_t{high} << 8 | low;
  }
  // Two bytes can count up to 65535, so this check also keeps the triples read below inside
  // `table`.
  if (used > table_entries) {
    return whole_file_fault(format_fault_kind::act_count, used);
  }
  palette_entry entry{};
  hand_on_triples(table, used * entry_values, entry, entries);
  return {};
}

format_result read_raw_palette(byte_input& input, entry_sink entries) {
  // The triples are handed on as the blocks come; a block's last one or two bytes wait in
  // `pending` for the rest of their triple.
  palette_entry entry{};
  std::uint64_t size = 0;
  char pending[entry_values];
  std::size_t pending_size = 0;
  while (fill_block(input)) {
    const char* bytes = input.block + input.start;
    std::size_t held = input.end - input.start;
    size += held;
    input.start = input.end;
    // With blocks of 7 bytes, the first leaves one byte pending; the second completes that triple
    // with two, hands on one more and leaves two pending. A very small block may run out here with
    // the triple still unfinished.
    while (pending_size != 0 && pending_size < entry_values && held != 0) {
      pending[pending_size++] = *bytes++;
      --held;
    }
    if (pending_size == entry_values) {
      hand_on_triples(pending, entry_values, entry, entries);
      pending_size = 0;
    }
    const std::size_t whole = held - held % entry_values;
    hand_on_triples(bytes, whole, entry, entries);
    // Stores at most two bytes, and `pending` is empty by then: if its triple is still unfinished,
    // `held` is 0 and the loop does not run.
    for (std::size_t at = whole; at < held; ++at) {
      pending[pending_size++] = bytes[at];
    }
  }
  if (input.error != 0) {
    return {input.error, {}};
  }
  if (size % entry_values != 0) {
    return whole_file_fault(format_fault_kind::raw_size, size);
  }
  return {};
}
