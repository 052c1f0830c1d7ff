// The two-line "build.c" that gives a host C program its build date and time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "clock.h"

inline constexpr const char* build_stamp_file = "build.c";
inline constexpr const char* build_stamp_error = "Error creating/updating build.c";

// Both lines of build.c, each ended by '\n' (the text-mode stream turns it into the platform's line
// end).
std::string build_stamp_text(const time_fields& stamp);

// Writes `text` to `file` and closes it. Returns 0, or the errno of the first failing write, flush
// or close (EIO where the library gave none). The file is closed in every case.
int write_and_close(std::FILE* file, std::string_view text);
