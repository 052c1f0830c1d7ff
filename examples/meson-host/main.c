/*
 * Prints the build date and time, then both palettes, one line for each three values.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "palettes.h"

static void print_palette(const char *name, const short *palette, unsigned size) {
  unsigned i;
  /* With size 7, entries 0 and 1 print and the leftover value is skipped. */
  for (i = 0; i + 2 < size; i += 3) {
    printf("%s %u: %d %d %d\n", name, i / 3, palette[i], palette[i + 1], palette[i + 2]);
  }
}

int main(void) {
  printf("build date: %s\n", VORN_BUILD_DATE);
  printf("build time: %s\n", VORN_BUILD_TIME);
  print_palette("sky", sky, sky_size);
  print_palette("fire", fire, fire_size);
  return 0;
}
