/*
 * Prints the build date and time, then the palette list as numbered rows of three.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

static const short sky[] =
#include "sky/o.c"
;

int main(void) {
  unsigned i;
  printf("build date: %s\n", VORN_BUILD_DATE);
  printf("build time: %s\n", VORN_BUILD_TIME);
  /* Testing i + 2 drops an incomplete last row: seven values print two rows. */
  for (i = 0; i + 2 < sizeof sky / sizeof sky[0]; i += 3) {
    printf("sky %u: %d %d %d\n", i / 3, sky[i], sky[i + 1], sky[i + 2]);
  }
  return 0;
}
