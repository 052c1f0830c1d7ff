/*
 * Prints the length and first value of two lists that share a file name under different
 * directories, then the build date.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

static const short one_sky[] =
#include "one/sky/o.c"
;

static const short two_sky[] =
#include "two/sky/o.c"
;

int main(void) {
  printf("one/sky: %u values, the first %d\n", (unsigned)(sizeof one_sky / sizeof one_sky[0]),
         one_sky[0]);
  printf("two/sky: %u values, the first %d\n", (unsigned)(sizeof two_sky / sizeof two_sky[0]),
         two_sky[0]);
  printf("build date: %s\n", VORN_BUILD_DATE);
  return 0;
}
