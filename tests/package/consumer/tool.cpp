/*
 * Uses the stamp and a palette list from C++, printing the list's first three values.
 */
#include <vorn/build_stamp.h>

#include <cstdio>

static const short sky[] =
#include "sky/o.c"
    ;

int main() {
  std::printf("tool: %s %s\n", VORN_BUILD_DATE, VORN_BUILD_TIME);
  std::printf("night %d %d %d\n", sky[0], sky[1], sky[2]);
  return 0;
}
