// vorn stamp [--hidden] OUTPUT: a C unit of its own with the build's date and time.
#pragma once

#include <cstdio>

#include "clock.h"
#include "file_calls.h"

// Writes `output`, a C unit that declares and defines VORN_BUILD_DATE and VORN_BUILD_TIME with
// buildstamp's texts for `override_text` (SOURCE_DATE_EPOCH's value, or null) when set and not
// empty, else for one reading of `read`; `hidden` keeps them out of a shared library's exports
// where the compiler can. Returns 0 once `output` is written whole. On failure prints one line
// naming the file and the reason, leaves no `output`, and returns 1.
int write_stamp_file(const file_calls& calls, clock_reading (*read)(), const char* override_text,
                     bool hidden, const char* output, std::FILE* messages);

// The SOURCE_DATE_EPOCH value to stamp: `environment`'s (the variable's value, or null) when set
// and not empty, else `default_epoch` (--default-epoch's count, or null for the clock).
const char* epoch_to_stamp(const char* environment, const char* default_epoch);
