// vorn palette [--fatal-warnings] INPUT OUTPUT: a palette file of any name converted into a list
// of any name.
#pragma once

#include <cstdio>

#include "file_calls.h"
#include "palette_formats.h"

// Converts the palette `input` into the initializer list `output`, with the bytes palconv makes of
// o.pal, through `calls`. On success prints the palette's warnings, "INPUT:LINE: warning: ...", on
// `messages` and returns 0. On failure prints one line naming what failed and the reason, leaves
// neither `output` nor any new version of it, and returns 1. With `fatal_warnings` a warning is a
// failure, printed as "INPUT:LINE: error: ...". A regular `input` that changes while it is read
// fails the run. `input` is never written nor removed: when `output` is `input` under any name,
// or when that cannot be told, the run touches neither.
int convert_palette_file(const file_calls& calls, const char* input, const char* output,
                         bool fatal_warnings, std::FILE* messages);

// What vorn palette writes: the list, or with --to=gpl a GIMP palette.
enum class palette_output { list, gimp_palette };

// convert_palette_file for a palette of `form`, written as `to`. The list of any format has the
// classic list's layout, and that of the classic format is palconv's, byte for byte. A GIMP
// palette holds the colours that vorn preview draws; for the classic format and raw bytes that
// takes the whole palette's range, so `input` is read twice and must be a regular file, and an
// entry with a value outside 0-255 is refused with "INPUT:LINE: error: ...". A fault of a file
// of another format fails the run with its one line.
int convert_palette_as(const file_calls& calls, const char* input, const char* output,
                       const palette_form& form, palette_output to, bool fatal_warnings,
                       std::FILE* messages);
