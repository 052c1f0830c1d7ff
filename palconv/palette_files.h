// A run of palconv on its files: "o.pal" in the current directory converted into "o.c" there.
#pragma once

#include <cstdio>

// Opens a file as std::fopen does: the run's one way to its files, so tests can make an open fail.
using file_opener = std::FILE* (*)(const char* name, const char* mode);

// Converts o.pal into o.c, opening both with `open`. On success prints the palette's warnings on
// `messages` and returns 0. On the run's first failure prints one line naming the file and the
// system's reason, and returns 1. When o.c is o.pal under another name it touches neither.
int convert_palette_files(file_opener open, std::FILE* messages);
