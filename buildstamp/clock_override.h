// SOURCE_DATE_EPOCH: a fixed clock count for reproducible builds, and the choice between it and
// the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clock.h"

inline constexpr const char* clock_override_variable = "SOURCE_DATE_EPOCH";

// Reads `text` as a clock count: decimal digits only (leading zeros allowed), 0 to 4294967295.
// Returns false, leaving *count alone, for anything else.
bool parse_clock_count(std::string_view text, std::uint32_t* count);

enum class stamp_source { clock, override, bad_override, clock_failed };

// The count to stamp: that of `override_text` when it is set and not empty, else one reading of
// `read`, which is not called when an override is set. *count is set for clock and override.
stamp_source choose_stamp_count(const char* override_text, clock_reading (*read)(),
                                std::uint32_t* count);

// How much of a bad value a message shows, and room for its shown form: two quotes, each byte as
// four ("\xHH"), "..." after a cut value and the terminating NUL.
inline constexpr std::size_t shown_value_limit = 40;
inline constexpr std::size_t shown_value_size = 2 + 4 * shown_value_limit + 3 + 1;

struct shown_value {
  char text[shown_value_size];  // NUL-terminated
};

// `value` in double quotes as a terminal can show it safely: printable ASCII stays, `"` and `\`
// get a backslash, every other byte is written \xHH; after 40 bytes it is cut, with "..." after
// the closing quote.
shown_value show_value(std::string_view value);
