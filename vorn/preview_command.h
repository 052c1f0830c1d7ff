// vorn preview [--fatal-warnings] INPUT OUTPUT: the picture of a palette, as an SVG image.
#pragma once

#include <cstdio>

#include "file_calls.h"
#include "palette_formats.h"

// Reads the palette `input` as vorn palette does, once for its range of values and once to draw
// it, and writes `output`, its picture (svg_preview.h), named by the last part of `input`'s path,
// through `calls`. On success prints the palette's warnings on `messages` and returns 0. On
// failure prints one line naming what failed and the reason, leaves neither `output` nor any new
// version of it, and returns 1: so too when `input` is no regular file (a FIFO with no writer is
// refused at once), or changes between or during its readings. With `fatal_warnings` a warning is a
// failure, printed as "INPUT:LINE: error: ...". `input` is never written nor removed: when `output`
// is `input` under any name, or when that cannot be told, the run touches neither.
int preview_palette_file(const file_calls& calls, const char* input, const char* output,
                         bool fatal_warnings, std::FILE* messages);

// preview_palette_file for a palette of `form`, drawn with reading_for(form, range): the colours
// of an 8-bit format as they are, or under --levels=6 those of the 6-bit levels the list holds.
int preview_palette_as(const file_calls& calls, const char* input, const char* output,
                       const palette_form& form, bool fatal_warnings, std::FILE* messages);

// The last part of `path`, which names the palette in its picture: a picture made in one
// directory is the same when made in another.
const char* palette_name_of(const char* path);
