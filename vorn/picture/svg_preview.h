// The picture of a palette: an SVG image (role "img", with a title that names the palette and a
// description of what it shows) of one swatch for each entry, in entry order, in rows of 16,
// written as the entries come, in constant memory. Each swatch is a rect of class "swatch" whose
// fill is its colour as #rrggbb, under a title with the entry's index and values as the list
// holds them, inside a grey edge that shows on the white page; swatches large enough to hold them
// show those as text too, black or white, whichever has the better contrast on the colour. The
// picture names the palette, says how many entries it has, states the palette's warnings and
// which reading it took (palette_reading.h), marks each clamped swatch in its corner and counts
// them. Every line of text lies inside the picture, which is made wider for a long one.
#pragma once

#include <cstdint>

#include "messages.h"
#include "palette_entries.h"
#include "palette_reading.h"
#include "text_output.h"

// Palettes of at most this many entries get swatches that hold their text; larger ones get small
// swatches, with the title alone, so the picture stays in reach.
inline constexpr std::uint64_t most_large_swatches = 256;

struct svg_preview {
  text_output out;
  palette_range range;        // of the whole palette, from the first pass
  palette_warnings warnings;  // of the first pass, each stated under the heading
  level_reading reading;
  bool large;
  message_line name;          // the palette's name as messages show it
  palette_range drawn_range;  // of the entries drawn so far, which must come to `range`
};

// Starts the picture of the palette `name`, whose entries have `range`, on `sink`: its size, its
// title and description, its heading, the palette's `warnings` and its reading.
void begin_preview(svg_preview& preview, byte_sink sink, const char* name,
                   const palette_range& range, const palette_warnings& warnings);

// begin_preview with the reading `reading`, which a palette of stated depth takes whatever its
// range.
void begin_preview_as(svg_preview& preview, byte_sink sink, const char* name,
                      const palette_range& range, const palette_warnings& warnings,
                      level_reading reading);

// Draws the next entry's swatch.
void draw_swatch(svg_preview& preview, const palette_entry& entry);

// An entry_sink that draws into the svg_preview at `context`.
void take_swatch(void* context, const palette_entry& entry);

// Ends the picture with the count of clamped swatches, and hands all of it on. Returns 0, or the
// errno value of the sink's first failure.
int end_preview(svg_preview& preview);
