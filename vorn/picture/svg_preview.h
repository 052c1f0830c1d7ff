// The picture of a palette: an SVG image of one swatch an entry, in entry order, in rows of 16,
// written as the entries come, in constant memory. Each swatch is a rect of class "swatch" whose
// fill is its colour as #rrggbb, under a title with the entry's index and values as the list
// holds them; swatches large enough to hold them show those as text too, dark or light as reads
// best on the colour. The picture names the palette, says how many entries it has and which
// reading it took (palette_reading.h), marks each clamped swatch in its corner and counts them.
#pragma once

#include <cstdint>

#include "palette_entries.h"
#include "palette_reading.h"
#include "text_output.h"

// Palettes of at most this many entries get swatches that hold their text; larger ones get small
// swatches, with the title alone, so the picture stays in reach.
inline constexpr std::uint64_t most_large_swatches = 256;

struct svg_preview {
  text_output out;
  palette_range range;  // of the whole palette, from the first pass
  level_reading reading;
  bool large;
  palette_range drawn_range;  // of the entries drawn so far, which must come to `range`
};

// Starts the picture of the palette `name`, whose entries have `range`, on `sink`: its size, its
// heading and its reading.
void begin_preview(svg_preview& preview, byte_sink sink, const char* name,
                   const palette_range& range);

// Draws the next entry's swatch.
void draw_swatch(svg_preview& preview, const palette_entry& entry);

// An entry_sink that draws into the svg_preview at `context`.
void take_swatch(void* context, const palette_entry& entry);

// Ends the picture with the count of clamped swatches, and hands all of it on. Returns 0, or the
// errno value of the sink's first failure.
int end_preview(svg_preview& preview);
