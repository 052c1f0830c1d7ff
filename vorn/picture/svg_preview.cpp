#include "svg_preview.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "messages.h"

namespace {

constexpr std::uint64_t swatches_a_row = 16;

// Positions and sizes in the picture's units, its pixels at a scale of 1.
using coordinate = std::uint64_t;

constexpr coordinate margin = 8;
constexpr coordinate heading_baseline = 22;
constexpr coordinate reading_baseline = 40;
constexpr coordinate swatches_top = 52;
constexpr coordinate footer_height = 24;
constexpr coordinate footer_baseline = 17;
constexpr coordinate narrowest = 640;

// A swatch's size and the gap after it.
struct swatch_size {
  coordinate side;
  coordinate gap;
};
constexpr swatch_size large_swatch{64, 4};
constexpr swatch_size small_swatch{16, 2};

// The text of a large swatch: the index, then red, green and blue, a line each, at the left;
// the right quarter stays clear, so the colour shows beside any value.
constexpr coordinate text_inset = 5;
constexpr coordinate first_text_baseline = 14;
constexpr coordinate text_line_height = 13;
// The clamped mark: a triangle in the swatch's top right corner, a quarter of its side.
constexpr coordinate mark_fraction = 4;

constexpr std::string_view dark_text = "#000000";
constexpr std::string_view light_text = "#ffffff";

constexpr std::string_view svg_start =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\"";
constexpr std::string_view six_bit_text =
    "read as 6-bit levels (every value is 0-63): v is drawn as round(v * 255 / 63)";
constexpr std::string_view eight_bit_text =
    "read as 8-bit levels (every value is 0-255), drawn as they are";
constexpr std::string_view clamped_text =
    "read as 8-bit levels clamped to 0-255: some values lie outside it";
constexpr std::string_view no_entries_text =
    "the palette holds no entries: there is nothing to draw";
constexpr std::string_view clamped_count_text =
    " clamped, marked in their top right corner: a value below 0 is drawn as 0, one above 255 "
    "as 255";

const swatch_size& size_of(const svg_preview& preview) {
  return preview.large ? large_swatch : small_swatch;
}

coordinate cell_of(const swatch_size& size) { return size.side + size.gap; }

std::uint64_t rows_of(std::uint64_t entries) {
  return (entries + swatches_a_row - 1) / swatches_a_row;
}

// As wide as the widest row of swatches, and wide enough for the lines of text.
std::uint64_t picture_width(const svg_preview& preview) {
  const swatch_size& size = size_of(preview);
  const std::uint64_t columns =
      preview.range.entries < swatches_a_row ? preview.range.entries : swatches_a_row;
  if (columns == 0) {
    return narrowest;
  }
  const std::uint64_t width = 2 * margin + columns * cell_of(size) - size.gap;
  return width < narrowest ? narrowest : width;
}

// Where the swatches end, below their last row.
std::uint64_t grid_bottom(const svg_preview& preview) {
  const std::uint64_t rows = rows_of(preview.range.entries);
  if (rows == 0) {
    return swatches_top;
  }
  const swatch_size& size = size_of(preview);
  return swatches_top + rows * cell_of(size) - size.gap;
}

std::uint64_t picture_height(const svg_preview& preview) {
  const std::uint64_t footer = preview.range.clamped != 0 ? footer_height : 0;
  return grid_bottom(preview) + footer + margin;
}

void put_attribute(text_output& out, std::string_view name, std::uint64_t value) {
  put_text(out, " ");
  put_text(out, name);
  put_text(out, "=\"");
  put_unsigned(out, value);
  put_text(out, "\"");
}

// The two characters that are valid UTF-8 yet no XML character, as UTF-8.
constexpr std::string_view non_characters[] = {"\xEF\xBF\xBE", "\xEF\xBF\xBF"};
constexpr std::string_view non_character_escapes[] = {"\\uFFFE", "\\uFFFF"};

// The escape of the non-character at the start of `text`, or an empty view.
std::string_view non_character_at(std::string_view text) {
  for (std::size_t i = 0; i < std::size(non_characters); ++i) {
    if (text.starts_with(non_characters[i])) {
      return non_character_escapes[i];
    }
  }
  return {};
}

// `text` as XML character data and attribute text.
void put_xml_text(text_output& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view escape = non_character_at({text.data() + i, text.size() - i});
    if (!escape.empty()) {
      put_text(out, escape);
      i += non_characters[0].size() - 1;
      continue;
    }
    const char c = text[i];
    switch (c) {
      case '&':
        put_text(out, "&amp;");
        break;
      case '<':
        put_text(out, "&lt;");
        break;
      case '>':
        put_text(out, "&gt;");
        break;
      case '"':
        put_text(out, "&quot;");
        break;
      case '\'':
        put_text(out, "&apos;");
        break;
      default:
        put_text(out, {&c, 1});
    }
  }
}

// The palette's name as messages show it (no control character, no byte that is no UTF-8, which
// XML does not take either), then made XML text.
void put_name(text_output& out, const char* name) {
  static message_line escaped;
  clear(escaped);
  add_name(escaped, name);
  put_xml_text(out, {escaped.text, escaped.length});
}

void put_colour(text_output& out, const swatch_colour& colour) {
  put_text(out, "#");
  for (const std::uint8_t level : colour.levels) {
    put_hex_byte(out, level);
  }
}

void put_count(text_output& out, std::uint64_t count, std::string_view one, std::string_view many) {
  put_unsigned(out, count);
  put_text(out, count == 1 ? one : many);
}

std::string_view reading_text(level_reading reading) {
  switch (reading) {
    case level_reading::six_bit:
      return six_bit_text;
    case level_reading::eight_bit:
      return eight_bit_text;
    case level_reading::clamped:
      break;
  }
  return clamped_text;
}

void put_line_of_text(text_output& out, std::uint64_t baseline, std::string_view extra) {
  put_text(out, "<text");
  put_attribute(out, "x", margin);
  put_attribute(out, "y", baseline);
  put_text(out, extra);
  put_text(out, ">");
}

void put_heading(svg_preview& preview, const char* name) {
  text_output& out = preview.out;
  put_line_of_text(out, heading_baseline, " font-size=\"14\" font-weight=\"bold\"");
  put_name(out, name);
  put_text(out, ": ");
  if (preview.range.entries == 0) {
    put_text(out, "no entries</text>\n");
  } else {
    put_count(out, preview.range.entries, " entry", " entries");
    put_text(out, "</text>\n");
  }
  put_line_of_text(out, reading_baseline, "");
  put_text(out, preview.range.entries == 0 ? no_entries_text : reading_text(preview.reading));
  put_text(out, "</text>\n");
}

// The entry's index and values as the list holds them, and its colour.
void put_title(text_output& out, const palette_entry& entry, const swatch_colour& colour) {
  put_text(out, "<title>");
  put_unsigned(out, entry.index);
  put_text(out, ": ");
  for (int i = 0; i < entry_values; ++i) {
    put_text(out, i == 0 ? "" : ", ");
    put_signed(out, entry.values[i]);
  }
  put_text(out, " = ");
  put_colour(out, colour);
  put_text(out, colour.clamped ? " (clamped)</title>" : "</title>");
}

void put_swatch_text(text_output& out, const palette_entry& entry, std::uint64_t x, std::uint64_t y,
                     std::string_view ink) {
  put_text(out, "<text fill=\"");
  put_text(out, ink);
  put_text(out, "\">");
  for (coordinate line = 0; line <= static_cast<coordinate>(entry_values); ++line) {
    put_text(out, "<tspan");
    put_attribute(out, "x", x + text_inset);
    put_attribute(out, "y", y + first_text_baseline + line * text_line_height);
    if (line == 0) {
      put_text(out, " font-weight=\"bold\">");
      put_unsigned(out, entry.index);
    } else {
      put_text(out, ">");
      put_signed(out, entry.values[line - 1]);
    }
    put_text(out, "</tspan>");
  }
  put_text(out, "</text>");
}

void put_clamped_mark(text_output& out, std::uint64_t x, std::uint64_t y, coordinate side,
                      std::string_view ink) {
  const coordinate mark = side / mark_fraction;
  put_text(out, "<path class=\"clamped\" d=\"M");
  put_unsigned(out, x + side - mark);
  put_text(out, " ");
  put_unsigned(out, y);
  put_text(out, "h");
  put_unsigned(out, mark);
  put_text(out, "v");
  put_unsigned(out, mark);
  put_text(out, "z\" fill=\"");
  put_text(out, ink);
  put_text(out, "\"/>");
}

}  // namespace

void begin_preview(svg_preview& preview, byte_sink sink, const char* name,
                   const palette_range& range) {
  start_text(preview.out, sink);
  preview.range = range;
  preview.reading = reading_of(range);
  preview.large = range.entries <= most_large_swatches;
  preview.drawn_range = empty_range();
  text_output& out = preview.out;
  const std::uint64_t width = picture_width(preview);
  const std::uint64_t height = picture_height(preview);
  put_text(out, svg_start);
  put_attribute(out, "width", width);
  put_attribute(out, "height", height);
  put_text(out, " viewBox=\"0 0 ");
  put_unsigned(out, width);
  put_text(out, " ");
  put_unsigned(out, height);
  put_text(out, "\" font-family=\"monospace\" font-size=\"11\">\n<title>");
  put_name(out, name);
  put_text(out, "</title>\n<rect");
  put_attribute(out, "width", width);
  put_attribute(out, "height", height);
  put_text(out, " fill=\"#ffffff\"/>\n");
  put_heading(preview, name);
}

void draw_swatch(svg_preview& preview, const palette_entry& entry) {
  text_output& out = preview.out;
  const swatch_size& size = size_of(preview);
  const std::uint64_t drawn = preview.drawn_range.entries;
  const std::uint64_t column = drawn % swatches_a_row;
  const std::uint64_t row = drawn / swatches_a_row;
  const std::uint64_t x = margin + column * cell_of(size);
  const std::uint64_t y = swatches_top + row * cell_of(size);
  const swatch_colour colour = colour_of(entry, preview.reading);
  const std::string_view ink = wants_dark_text(colour) ? dark_text : light_text;
  put_text(out, "<g>");
  put_title(out, entry, colour);
  put_text(out, "<rect class=\"swatch\"");
  put_attribute(out, "x", x);
  put_attribute(out, "y", y);
  put_attribute(out, "width", size.side);
  put_attribute(out, "height", size.side);
  put_text(out, " fill=\"");
  put_colour(out, colour);
  put_text(out, "\"/>");
  if (preview.large) {
    put_swatch_text(out, entry, x, y, ink);
  }
  if (colour.clamped) {
    put_clamped_mark(out, x, y, size.side, ink);
  }
  put_text(out, "</g>\n");
  widen_range(preview.drawn_range, entry);
}

void take_swatch(void* context, const palette_entry& entry) {
  draw_swatch(*static_cast<svg_preview*>(context), entry);
}

int end_preview(svg_preview& preview) {
  text_output& out = preview.out;
  if (preview.range.clamped != 0) {
    put_line_of_text(out, grid_bottom(preview) + footer_baseline, "");
    put_unsigned(out, preview.range.clamped);
    put_text(out, " of ");
    put_count(out, preview.range.entries, " swatch", " swatches");
    put_text(out, clamped_count_text);
    put_text(out, "</text>\n");
  }
  put_text(out, "</svg>\n");
  return flush_text(out);
}
