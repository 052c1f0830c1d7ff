#include "palette_writers.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view list_start = "{\r\n";
constexpr std::string_view list_end = "}\r\n";
constexpr std::string_view entry_end = "\r\n";
constexpr std::string_view gimp_header = "GIMP Palette\nName: ";
constexpr std::string_view gimp_columns = "\nColumns: 16\n#\n";
constexpr std::size_t gimp_value_width = 3;
constexpr int largest_byte = 255;

// " v," for each value of a byte, the pieces of the common entry, made once; each is copied as
// a whole word, its size too, of which the entry keeps `size` bytes.
struct value_text {
  char text[7];
  std::uint8_t size;
};

constexpr std::array<value_text, largest_byte + 1> byte_texts = [] {
  std::array<value_text, largest_byte + 1> texts{};
  for (int v = 0; v <= largest_byte; ++v) {
    value_text& piece = texts[static_cast<std::size_t>(v)];
    piece.text[piece.size++] = ' ';
    if (v >= 100) {
      piece.text[piece.size++] = static_cast<char>('0' + v / 100);
    }
    if (v >= 10) {
      piece.text[piece.size++] = static_cast<char>('0' + v / 10 % 10);
    }
    piece.text[piece.size++] = static_cast<char>('0' + v % 10);
    piece.text[piece.size++] = ',';
  }
  return texts;
}();

// The room an entry of bytes takes at most, with the word copied past its last value.
constexpr std::size_t byte_entry_room = 3 * sizeof(value_text) + entry_end.size();

bool holds_bytes(const palette_entry& entry) {
  return static_cast<std::uint16_t>(entry.values[0]) <= largest_byte &&
         static_cast<std::uint16_t>(entry.values[1]) <= largest_byte &&
         static_cast<std::uint16_t>(entry.values[2]) <= largest_byte;
}

// Makes the text of the entry of bytes `entry` at `at`, a word a value, with room for
// byte_entry_room bytes there; returns its end.
char* make_byte_entry(char* at, const palette_entry& entry) {
  for (const std::int16_t value : entry.values) {
    const value_text& piece = byte_texts[static_cast<std::size_t>(value)];
    std::memcpy(at, &piece, sizeof piece);
    at += piece.size;
  }
  std::memcpy(at, entry_end.data(), entry_end.size());
  return at + entry_end.size();
}

// Adds the entry of bytes `entry` to the list: made in the block's own room, or where the block
// lacks the room, made aside and handed to put_text, so that every block is handed on full.
void put_byte_entry(text_output& out, const palette_entry& entry) {
  if (text_block_size - out.used >= byte_entry_room) {
    char* const at = out.block + out.used;
    out.used += static_cast<std::size_t>(make_byte_entry(at, entry) - at);
    return;
  }
  char piece[byte_entry_room];
  put_text(out, {piece, static_cast<std::size_t>(make_byte_entry(piece, entry) - piece)});
}

void put_list_value(text_output& out, std::int16_t value) {
  put_text(out, " ");
  put_signed(out, value);
  put_text(out, ",");
}

}  // namespace

void begin_list(text_output& out) { put_text(out, list_start); }

void take_list_entry(void* context, const palette_entry& entry) {
  auto& out = *static_cast<text_output*>(context);
  if (holds_bytes(entry)) {
    put_byte_entry(out, entry);
    return;
  }
  for (const std::int16_t value : entry.values) {
    put_list_value(out, value);
  }
  put_text(out, entry_end);
}

void take_list_entries(void* context, const palette_entry* entries, std::size_t count) {
  auto& out = *static_cast<text_output*>(context);
  // The common entry is made in the block's own room, with no call; `to` is kept aside from
  // `out.used` so that the bytes written are not taken to change it.
  char* to = out.block + out.used;
  const char* const last = out.block + (text_block_size - byte_entry_room);
  for (std::size_t i = 0; i < count; ++i) {
    const palette_entry& entry = entries[i];
    if (holds_bytes(entry) && to <= last) {
      to = make_byte_entry(to, entry);
      continue;
    }
    out.used = static_cast<std::size_t>(to - out.block);
    take_list_entry(context, entry);
    to = out.block + out.used;
  }
  out.used = static_cast<std::size_t>(to - out.block);
}

entry_sink list_sink(text_output& out) { return {take_list_entry, &out, take_list_entries}; }

int end_list(text_output& out) {
  put_text(out, list_end);
  return flush_text(out);
}

void begin_gimp_palette(text_output& out, std::string_view name) {
  put_text(out, gimp_header);
  for (const char c : name) {
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    put_text(out, control ? std::string_view{" "} : std::string_view{&c, 1});
  }
  put_text(out, gimp_columns);
}

void put_gimp_colour(text_output& out, std::uint64_t index, const swatch_colour& colour) {
  for (int i = 0; i < entry_values; ++i) {
    put_text(out, i == 0 ? "" : " ");
    put_aligned(out, colour.levels[i], gimp_value_width);
  }
  put_text(out, "\tIndex ");
  put_unsigned(out, index);
  put_text(out, "\n");
}
