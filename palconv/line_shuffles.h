// Plain palette lines converted sixteen input bytes at a time with byte shuffles (SSSE3), on
// processors that have them.
#pragma once

#include <cstddef>

// How far a run of plain lines got: the offset of the first line not converted, and the output's
// new end.
struct shuffle_progress {
  std::size_t line;
  char* to;
};

// A line is read as one 16-byte piece from its start, and its entry written as two.
inline constexpr std::size_t shuffled_line_bytes = 16;
inline constexpr std::size_t shuffled_entry_room = 32;

// Whether this build and this processor can run shuffle_plain_lines.
bool line_shuffles_available();

// Converts the lines of `bytes` from offset `line` on while they are plain, that is three fields of
// one to four digits with no leading zero, split by one space each and ending in CR LF, as
// "255 128 0" CR LF. Each line must start before offset `last_start`, with shuffled_line_bytes
// readable from there, and each entry before `last_output`, with shuffled_entry_room bytes from
// there. Stops at the first other line.
shuffle_progress shuffle_plain_lines(const char* bytes, std::size_t line, std::size_t last_start,
                                     char* to, const char* last_output);
