// Every line scanner of the build, named, for the tables that run each of them.
#pragma once

#include "line_scan.h"

namespace test_support {

struct named_scanner {
  line_scanner scan;
  const char* name;
};

inline constexpr named_scanner both_scanners[] = {{fastest_line_scanner, "fastest scanner"},
                                                  {portable_line_scanner, "portable scanner"}};

}  // namespace test_support
