// A run of buildstamp: the date and time written to "build.c" in the current directory.
#pragma once

#include <cstdio>

#include "clock.h"

// Stamps the count of `override_text` (SOURCE_DATE_EPOCH's value, or null) when it is set and not
// empty, else one reading of `read`, into build.c. Returns 0 when build.c was written. Returns 1
// when the override is bad, the clock cannot be read or the stamp cannot be formatted, with one
// line on `errors` and build.c left as it was; and when build.c cannot be created or written,
// with the host's message on `out` and the system's reason on `errors`.
int write_build_stamp_file(clock_reading (*read)(), const char* override_text, std::FILE* out,
                           std::FILE* errors);
