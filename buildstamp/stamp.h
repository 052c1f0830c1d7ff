// The two-line "build.c" that gives a host C program its build date and time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "clock.h"

inline constexpr const char* build_stamp_file = "build.c";
inline constexpr const char* build_stamp_error = "Error creating/updating build.c";

// Both lines with every number at its widest 32-bit text and the longest month name:
// 26 + 11 + 1 + 9 + 1 + 11 + 3 bytes of date line and 26 + 3 * 11 + 2 + 3 of time line.
inline constexpr std::size_t longest_build_stamp = 62 + 64;

struct build_stamp {
  std::size_t length;
  char text[longest_build_stamp + 1];  // snprintf also writes a terminating NUL
};

// Both lines of build.c, each ended by '\n' (the text-mode stream turns it into the platform's
// line end). `stamp.month` must be a month index, 0 to 11. False, with *text unset, when the C
// library fails to format them.
bool format_build_stamp(const time_fields& stamp, build_stamp* text);

// Both lines of `stamp`, as formatted.
inline std::string_view build_stamp_view(const build_stamp& stamp) {
  return {stamp.text, stamp.length};
}

// Writes `text` to `file` and closes it. Returns 0, or the errno of the first failing write, flush
// or close (EIO where the library gave none). The file is closed in every case.
int write_and_close(std::FILE* file, std::string_view text);
