// The one assertion of the fuzz targets: a broken property stops the run where libFuzzer sees it.
#pragma once

#include <cstdlib>

namespace test_support {

inline void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace test_support
