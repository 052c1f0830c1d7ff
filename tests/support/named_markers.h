// Every non-digit marker of the build, named, for the tables that run each of them.
#pragma once

#include "non_digit_mask.h"

namespace test_support {

struct named_marker {
  non_digit_marker mark;
  const char* name;
};

inline constexpr named_marker both_markers[] = {{mark_non_digits, "fastest marker"},
                                                {mark_non_digits_bytewise, "bytewise marker"}};

}  // namespace test_support
