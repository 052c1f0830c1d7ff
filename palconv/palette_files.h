// A run of palconv on its files: "o.pal" in the current directory converted into "o.c" there.
#pragma once

#include <cstddef>
#include <cstdio>

#include "palette.h"

// Opens a file as std::fopen does: the run's one way to its files, so tests can make an open fail.
using file_opener = std::FILE* (*)(const char* name, const char* mode);

// Converts o.pal into o.c, opening both with `open`. On success prints the palette's warnings on
// `messages` and returns 0. On the run's first failure prints one line naming the file and the
// system's reason, and returns 1. When o.c is o.pal under another name it touches neither.
int convert_palette_files(file_opener open, std::FILE* messages);

// A byte_source read of the unbuffered stream `context` (a std::FILE*): one fread a block.
int read_file_bytes(void* context, char* buffer, std::size_t capacity, std::size_t* count);

// A byte_sink write to the unbuffered stream `context` (a std::FILE*).
int write_file_bytes(void* context, const char* bytes, std::size_t size);

// Prints each of `warnings` on `messages` as one line, "SUBJECT: warning: ...", where `subject`
// says whose palette it is ("palconv: o.pal", or the palette's own name).
void print_palette_warnings(std::FILE* messages, const char* subject,
                            const palette_warnings& warnings);
