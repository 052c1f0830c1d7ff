// Every line scanner of the build, named, for the tables that run each of them.
#pragma once

#include "line_scan.h"

namespace test_support {

struct named_scanner {
  line_scanner scan;
  const char* name;
};

inline constexpr named_scanner both_scanners[] = {{scan_line, "fastest scanner"},
                                                  {scan_line_portably, "portable scanner"}};

}  // namespace test_support
