// SOURCE_DATE_EPOCH: a fixed clock count for reproducible builds.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr const char* clock_override_variable = "SOURCE_DATE_EPOCH";

// Reads `text` as a clock count: decimal digits only (leading zeros allowed), 0 to 4294967295.
// Returns false, leaving *count alone, for anything else.
bool parse_clock_count(std::string_view text, std::uint32_t* count);
