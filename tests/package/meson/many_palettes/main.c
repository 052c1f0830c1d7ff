/*
 * At three values an entry, index 4 falls in entry 1 and index 6 starts entry 2.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "parts.h"

int main(void) {
  printf("build date: %s\n", VORN_BUILD_DATE);
  printf("sky 1: %d\n", sky_value(4));
  printf("fire 2: %d\n", fire_value(6));
  return 0;
}
