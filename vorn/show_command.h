// vorn show [--color[=auto|always|never]] INPUT: a palette's entries listed, one entry per line,
// with a swatch of each entry's colour on a terminal.
#pragma once

#include <cstdio>

#include "file_calls.h"
#include "palette_formats.h"
#include "palette_reading.h"

enum class colour_choice { automatic, always, never };

// How the listing's swatches are coloured: not at all, in the nearest of a terminal's 256
// colours (ESC[48;5;Nm), or in 24-bit colour (ESC[48;2;R;G;Bm).
enum class listing_colours { none, palette_256, true_colour };

// What the listing's colours depend on besides the choice: whether standard output is a terminal
// and the variables NO_COLOR, TERM and COLORTERM (each null when unset).
struct listing_environment {
  bool to_terminal;
  const char* no_color;
  const char* term;
  const char* colorterm;
};

// Whether the listing is coloured: always, never, or (automatic) when it goes to a terminal
// whose TERM is not "dumb", and NO_COLOR is unset or empty.
bool colours_listing(colour_choice choice, const listing_environment& environment);

// The colours of a listing as `choice` asks in `environment`: 24-bit when COLORTERM is
// "truecolor" or "24bit", else 256 colours. When there are colours, calls `enable_escapes` first
// (which lets a Windows console show them); for a listing without colour, never.
listing_colours colours_of_listing(colour_choice choice, const listing_environment& environment,
                                   void (*enable_escapes)());

// The one of a terminal's 256 colours (the 6x6x6 cube, 16-231, and the 24 greys, 232-255) nearest
// to `colour`.
int nearest_of_256(const swatch_colour& colour);

// The most bytes of an input that is no regular file that a coloured listing reads: it reads
// such an input once, into memory, and lists it from there.
inline constexpr std::size_t most_unseekable_bytes = std::size_t{16} * 1024 * 1024;

// Lists the palette `input`, read as vorn palette reads it, on `listing`: one entry per line, its
// index and three values right-aligned, with at least one space before each value. With
// `colours`, the listing starts with a line that states the reading (as vorn preview's picture
// does), and each entry has a swatch after its values, read as vorn preview reads them, with
// "clamped" after a clamped one; a regular file is read twice, and any other input (a pipe) once,
// into memory, up to most_unseekable_bytes. The input is opened at once: a FIFO with no writer
// lists as empty. Prints the palette's warnings on `messages` after the listing and returns 0; on
// a failure, and when `input` changed while it was read, prints one line naming what failed and
// the reason, and returns 1.
int show_palette_file(const file_calls& calls, const char* input, listing_colours colours,
                      std::FILE* listing, std::FILE* messages);

// show_palette_file for a palette of `form`, its colours drawn as vorn preview draws them.
int show_palette_as(const file_calls& calls, const char* input, const palette_form& form,
                    listing_colours colours, std::FILE* listing, std::FILE* messages);
