// A run of buildstamp: the date and time written to "build.c" in the current directory.
#pragma once

#include <cstdio>

#include "clock.h"
#include "stamp.h"

// Why no stamp text was made.
enum class stamp_failure { none, bad_override, clock_failed, format_failed };

// Both lines of the stamp of `override_text` (SOURCE_DATE_EPOCH's value, or null) when it is set
// and not empty, else of one reading of `read`, in *text; stamp_failure::none when made.
stamp_failure make_build_stamp(clock_reading (*read)(), const char* override_text,
                               build_stamp* text);

// Tells `failure` on `errors` as one line: "TOOL: ", "FILE: " when `file` is not null, and the
// reason; after a clock or formatting failure, `aftermath` (such as "; build.c is left as it
// was") says what became of the file.
void print_stamp_failure(std::FILE* errors, const char* tool, const char* file,
                         stamp_failure failure, const char* override_text, const char* aftermath);

// Stamps the count of `override_text` (SOURCE_DATE_EPOCH's value, or null) when it is set and not
// empty, else one reading of `read`, into build.c. Returns 0 when build.c was written. Returns 1
// when the override is bad, the clock cannot be read or the stamp cannot be formatted, with one
// line on `errors` and build.c left as it was; and when build.c cannot be created or written,
// with the host's message on `out` and the system's reason on `errors`.
int write_build_stamp_file(clock_reading (*read)(), const char* override_text, std::FILE* out,
                           std::FILE* errors);
