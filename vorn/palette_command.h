// vorn palette INPUT OUTPUT: a palette file of any name converted into a list of any name.
#pragma once

#include <cstdio>

#include "file_calls.h"

// Converts the palette `input` into the initializer list `output`, with the bytes palconv makes of
// o.pal, through `calls`. On success prints the palette's warnings under `input`'s name on
// `messages` and returns 0. On failure prints one line naming the file and the reason, leaves
// neither `output` nor any new version of it, and returns 1; when `output` is `input` under any
// name, it touches neither. A regular `input` that changes while it is read fails the run.
int convert_palette_file(const file_calls& calls, const char* input, const char* output,
                         std::FILE* messages);
