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
// The lines under the heading (the warnings, then the reading), a line step apart, and the
// swatches below the last of them.
constexpr coordinate first_line_baseline = 40;
constexpr coordinate line_step = 18;
constexpr coordinate swatches_below_line = 12;
// The count of clamped swatches, in two lines under the swatches.
constexpr coordinate footer_baseline = 17;
constexpr coordinate footer_line_step = 13;
constexpr coordinate footer_lines = 2;
constexpr coordinate footer_height = footer_baseline + (footer_lines - 1) * footer_line_step + 7;
constexpr coordinate narrowest = 640;

// Text sizes in pixels, and how wide a character of the monospace font is, in fifths of its
// size (0.6 em); a character of East Asian width takes two.
constexpr coordinate text_size = 11;
constexpr coordinate heading_size = 14;
constexpr coordinate advance_fifths = 3;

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
// The clamped mark: a triangle in the swatch's top right corner, a quarter of its side, inside
// the swatch's edge.
constexpr coordinate mark_fraction = 4;
// The edge of every swatch: a grey that shows on the white page and on light swatches alike,
// a pixel wide, inside the swatch.
constexpr std::string_view edge_colour = "#808080";

constexpr std::string_view dark_text = "#000000";
constexpr std::string_view light_text = "#ffffff";

constexpr std::string_view svg_start =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\"";
// Every shape is drawn with no stroke but the swatches' edges: some renderers stroke a shape
// that does not say so.
constexpr std::string_view svg_style =
    " font-family=\"monospace\" font-size=\"11\" stroke=\"none\">\n";
constexpr std::string_view no_entries_text =
    "the palette holds no entries: there is nothing to draw";
constexpr std::string_view clamped_count_text = " clamped, marked in their top right corner:";
constexpr std::string_view clamped_rule_text =
    "a value below 0 is drawn as 0, one above 255 as 255";
constexpr std::string_view byte_order_mark_text =
    "warning: the file starts with a UTF-8 byte order mark, which makes the first value 0";
constexpr std::string_view stray_line_feed_start = "warning: line ";
constexpr std::string_view stray_line_feed_text =
    ": an LF that follows no CR, so what follows it is drawn as part of that line";
constexpr std::string_view description_start =
    " as swatches in rows of 16, in palette order, "
    "each with its index and its red, green and blue "
    "values; ";

const swatch_size& size_of(const svg_preview& preview) {
  return preview.large ? large_swatch : small_swatch;
}

coordinate cell_of(const swatch_size& size) { return size.side + size.gap; }

std::uint64_t rows_of(std::uint64_t entries) {
  return (entries + swatches_a_row - 1) / swatches_a_row;
}

std::uint64_t digits_of(std::uint64_t number) {
  std::uint64_t digits = 1;
  for (; number >= 10; number /= 10) {
    ++digits;
  }
  return digits;
}

// The columns `text` (UTF-8) takes in a monospace font: one a character, two for one of East
// Asian width (taken as every character from U+1100 on, which errs wide).
std::uint64_t columns_of(std::string_view text) {
  constexpr unsigned char continuation_mask = 0xC0;
  constexpr unsigned char continuation = 0x80;
  constexpr unsigned char three_byte_start = 0xE1;  // U+1000 to U+1FFF start E1
  std::uint64_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & continuation_mask) != continuation) {
      columns += byte >= three_byte_start ? 2 : 1;
    }
  }
  return columns;
}

// How wide a line of `columns` characters of text of `size` pixels is drawn, with the margins.
coordinate line_width(std::uint64_t columns, coordinate size) {
  return 2 * margin + (columns * size * advance_fifths + 4) / 5;
}

std::uint64_t warning_lines_of(const palette_warnings& warnings) {
  return (warnings.byte_order_mark ? 1 : 0) + (warnings.stray_line_feed_line != 0 ? 1 : 0);
}

// The heading, "NAME: N entries" or "NAME: no entries".
std::uint64_t heading_columns(const svg_preview& preview) {
  const std::uint64_t entries = preview.range.entries;
  const std::string_view after = entries == 0 ? "no entries" : entries == 1 ? " entry" : " entries";
  return columns_of({preview.name.text, preview.name.length}) + std::string_view(": ").size() +
         (entries == 0 ? 0 : digits_of(entries)) + after.size();
}

// The first line of the clamped count, "N of M swatches clamped, marked ...".
std::uint64_t clamped_count_columns(const svg_preview& preview) {
  return digits_of(preview.range.clamped) + std::string_view(" of ").size() +
         digits_of(preview.range.entries) + std::string_view(" swatches").size() +
         clamped_count_text.size();
}

// As wide as the widest row of swatches and the widest line of text, and no narrower than 640.
std::uint64_t picture_width(const svg_preview& preview) {
  const swatch_size& size = size_of(preview);
  const std::uint64_t columns =
      preview.range.entries < swatches_a_row ? preview.range.entries : swatches_a_row;
  std::uint64_t width = narrowest;
  const auto widen = [&width](std::uint64_t wanted) { width = wanted > width ? wanted : width; };
  if (columns != 0) {
    widen(2 * margin + columns * cell_of(size) - size.gap);
  }
  widen(line_width(heading_columns(preview), heading_size));
  widen(line_width(
      columns_of(preview.range.entries == 0 ? no_entries_text : reading_text(preview.reading)),
      text_size));
  if (preview.warnings.byte_order_mark) {
    widen(line_width(byte_order_mark_text.size(), text_size));
  }
  if (preview.warnings.stray_line_feed_line != 0) {
    widen(line_width(stray_line_feed_start.size() +
                         digits_of(preview.warnings.stray_line_feed_line) +
                         stray_line_feed_text.size(),
                     text_size));
  }
  if (preview.range.clamped != 0) {
    widen(line_width(clamped_count_columns(preview), text_size));
    widen(line_width(clamped_rule_text.size(), text_size));
  }
  return width;
}

// Where the reading's line is, under the warnings, and where the swatches start, under it.
coordinate reading_baseline(const svg_preview& preview) {
  return first_line_baseline + warning_lines_of(preview.warnings) * line_step;
}

coordinate swatches_top(const svg_preview& preview) {
  return reading_baseline(preview) + swatches_below_line;
}

// Where the swatches end, below their last row.
std::uint64_t grid_bottom(const svg_preview& preview) {
  const std::uint64_t rows = rows_of(preview.range.entries);
  if (rows == 0) {
    return swatches_top(preview);
  }
  const swatch_size& size = size_of(preview);
  return swatches_top(preview) + rows * cell_of(size) - size.gap;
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
// XML does not take either), made XML text.
void put_name(svg_preview& preview) {
  put_xml_text(preview.out, {preview.name.text, preview.name.length});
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

void put_line_of_text(text_output& out, std::uint64_t baseline, std::string_view extra) {
  put_text(out, "<text");
  put_attribute(out, "x", margin);
  put_attribute(out, "y", baseline);
  put_text(out, extra);
  put_text(out, ">");
}

// What the picture shows, for those who cannot see it: the entries, how they are laid out and
// the reading.
void put_description(svg_preview& preview) {
  text_output& out = preview.out;
  put_text(out, "<desc>");
  if (preview.range.entries == 0) {
    put_name(preview);
    put_text(out, ": ");
    put_text(out, no_entries_text);
  } else {
    put_text(out, "The ");
    put_count(out, preview.range.entries, " entry of ", " entries of ");
    put_name(preview);
    put_text(out, description_start);
    put_text(out, reading_text(preview.reading));
  }
  put_text(out, "</desc>\n");
}

void put_warning_lines(svg_preview& preview) {
  text_output& out = preview.out;
  coordinate baseline = first_line_baseline;
  if (preview.warnings.byte_order_mark) {
    put_line_of_text(out, baseline, "");
    put_text(out, byte_order_mark_text);
    put_text(out, "</text>\n");
    baseline += line_step;
  }
  if (preview.warnings.stray_line_feed_line != 0) {
    put_line_of_text(out, baseline, "");
    put_text(out, stray_line_feed_start);
    put_unsigned(out, preview.warnings.stray_line_feed_line);
    put_text(out, stray_line_feed_text);
    put_text(out, "</text>\n");
  }
}

void put_heading(svg_preview& preview) {
  text_output& out = preview.out;
  put_line_of_text(out, heading_baseline, " font-size=\"14\" font-weight=\"bold\"");
  put_name(preview);
  put_text(out, ": ");
  if (preview.range.entries == 0) {
    put_text(out, "no entries</text>\n");
  } else {
    put_count(out, preview.range.entries, " entry", " entries");
    put_text(out, "</text>\n");
  }
  put_warning_lines(preview);
  put_line_of_text(out, reading_baseline(preview), "");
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

// The swatch's edge, over its text and mark: a line a pixel wide along the inside of its border,
// its centre half a pixel in, so that it covers whole pixels.
void put_edge(text_output& out, std::uint64_t x, std::uint64_t y, coordinate side) {
  put_text(out, "<path class=\"edge\" d=\"M");
  put_unsigned(out, x);
  put_text(out, ".5 ");
  put_unsigned(out, y);
  put_text(out, ".5h");
  put_unsigned(out, side - 1);
  put_text(out, "v");
  put_unsigned(out, side - 1);
  put_text(out, "h-");
  put_unsigned(out, side - 1);
  put_text(out, "z\" fill=\"none\" stroke=\"");
  put_text(out, edge_colour);
  put_text(out, "\"/>");
}

}  // namespace

void begin_preview(svg_preview& preview, byte_sink sink, const char* name,
                   const palette_range& range, const palette_warnings& warnings) {
  begin_preview_as(preview, sink, name, range, warnings, reading_of(range));
}

void begin_preview_as(svg_preview& preview, byte_sink sink, const char* name,
                      const palette_range& range, const palette_warnings& warnings,
                      level_reading reading) {
  start_text(preview.out, sink);
  preview.range = range;
  preview.warnings = warnings;
  preview.reading = reading;
  preview.large = range.entries <= most_large_swatches;
  preview.drawn_range = empty_range();
  clear(preview.name);
  add_name(preview.name, name);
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
  put_text(out, "\"");
  put_text(out, svg_style);
  put_text(out, "<title>");
  put_name(preview);
  put_text(out, "</title>\n");
  put_description(preview);
  put_text(out, "<rect");
  put_attribute(out, "width", width);
  put_attribute(out, "height", height);
  put_text(out, " fill=\"#ffffff\"/>\n");
  put_heading(preview);
}

void draw_swatch(svg_preview& preview, const palette_entry& entry) {
  text_output& out = preview.out;
  const swatch_size& size = size_of(preview);
  const std::uint64_t drawn = preview.drawn_range.entries;
  const std::uint64_t column = drawn % swatches_a_row;
  const std::uint64_t row = drawn / swatches_a_row;
  const std::uint64_t x = margin + column * cell_of(size);
  const std::uint64_t y = swatches_top(preview) + row * cell_of(size);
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
  put_edge(out, x, y, size.side);
  put_text(out, "</g>\n");
  widen_range(preview.drawn_range, entry);
}

void take_swatch(void* context, const palette_entry& entry) {
  draw_swatch(*static_cast<svg_preview*>(context), entry);
}

int end_preview(svg_preview& preview) {
  text_output& out = preview.out;
  if (preview.range.clamped != 0) {
    const coordinate baseline = grid_bottom(preview) + footer_baseline;
    put_line_of_text(out, baseline, "");
    put_unsigned(out, preview.range.clamped);
    put_text(out, " of ");
    put_count(out, preview.range.entries, " swatch", " swatches");
    put_text(out, clamped_count_text);
    put_text(out, "</text>\n");
    put_line_of_text(out, baseline + footer_line_step, "");
    put_text(out, clamped_rule_text);
    put_text(out, "</text>\n");
  }
  put_text(out, "</svg>\n");
  return flush_text(out);
}
