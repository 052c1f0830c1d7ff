#include "palette_writers.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view list_start = "{\r\n";
constexpr std::string_view list_end = "}\r\n";
constexpr std::string_view entry_end = "\r\n";
constexpr std::string_view gimp_header = "GIMP Palette\nName: ";
constexpr std::string_view gimp_columns = "\nColumns: 16\n#\n";
constexpr std::size_t gimp_value_width = 3;
constexpr int largest_byte = 255;

// " v," for each value of a byte, the pieces of the common entry, made once.
struct value_text {
  char text[6];
  std::size_t size;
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

void put_list_value(text_output& out, std::int16_t value) {
  if (value >= 0 && value <= largest_byte) {
    const value_text& piece = byte_texts[static_cast<std::size_t>(value)];
    put_text(out, {piece.text, piece.size});
    return;
  }
  put_text(out, " ");
  put_signed(out, value);
  put_text(out, ",");
}

}  // namespace

void begin_list(text_output& out) { put_text(out, list_start); }

void take_list_entry(void* context, const palette_entry& entry) {
  auto& out = *static_cast<text_output*>(context);
  for (const std::int16_t value : entry.values) {
    put_list_value(out, value);
  }
  put_text(out, entry_end);
}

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
