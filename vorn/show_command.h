// vorn show [--color=auto|always|never] INPUT: a palette's entries listed, a line each, with a
// swatch of each entry's colour on a terminal.
#pragma once

#include <cstdio>

#include "file_calls.h"
#include "palette_formats.h"

enum class colour_choice { automatic, always, never };

// Whether the listing is coloured: always, never, or (automatic) when it goes to a terminal
// and `no_color` (the NO_COLOR variable's value, null when unset) is unset or empty.
bool colours_listing(colour_choice choice, bool to_terminal, const char* no_color);

// Lists the palette `input`, read as vorn palette reads it, on `listing`: a line an entry, its
// index and three values right-aligned; with `coloured`, a swatch after them in 24-bit colour
// (ESC[48;2;R;G;Bm), read as vorn preview reads the values, and "clamped" after a clamped one.
// A coloured listing reads the palette twice, so `input` must be a regular file then. Prints
// the palette's warnings on `messages` after the listing and returns 0; on a failure prints one
// line naming what failed and the reason, and returns 1.
int show_palette_file(const file_calls& calls, const char* input, bool coloured, std::FILE* listing,
                      std::FILE* messages);

// show_palette_file for a palette of `form`, its colours drawn as vorn preview draws them.
int show_palette_as(const file_calls& calls, const char* input, const palette_form& form,
                    bool coloured, std::FILE* listing, std::FILE* messages);
