// vorn palette [--fatal-warnings] INPUT OUTPUT: a palette file of any name converted into a list
// of any name.
#pragma once

#include <cstdio>

#include "file_calls.h"

// Converts the palette `input` into the initializer list `output`, with the bytes palconv makes of
// o.pal, through `calls`. On success prints the palette's warnings, "INPUT:LINE: warning: ...", on
// `messages` and returns 0. On failure prints one line naming what failed and the reason, leaves
// neither `output` nor any new version of it, and returns 1. With `fatal_warnings` a warning is a
// failure, printed as "INPUT:LINE: error: ...". A regular `input` that changes while it is read
// fails the run. `input` is never written nor removed: when `output` is `input` under any name,
// or when that cannot be told, the run touches neither.
int convert_palette_file(const file_calls& calls, const char* input, const char* output,
                         bool fatal_warnings, std::FILE* messages);
