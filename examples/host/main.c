/*
 * Prints the two stamp strings, then the palette from o.c as numbered triples.
 */
#include <stdio.h>

extern char VORN_BUILD_DATE[];
extern char VORN_BUILD_TIME[];

static const short palette[] =
#include "o.c"
;

int main(void) {
  unsigned i;
  printf("build date: %s\n", VORN_BUILD_DATE);
  printf("build time: %s\n", VORN_BUILD_TIME);
  /* An incomplete last triple is skipped: 7 values give colours 0 and 1. */
  for (i = 0; i + 2 < sizeof palette / sizeof palette[0]; i += 3) {
    printf("colour %u: %d %d %d\n", i / 3, palette[i], palette[i + 1], palette[i + 2]);
  }
  return 0;
}
