/* One source of two programs: it includes a palette's list and the stamp's header, and says
   which of the two it is by a flag that one program's rule gives. */
#include <stdio.h>

#include <vorn/build_stamp.h>

#ifndef WIDE
#define WIDE 32
#endif

static const short sky[] =
#include "sky/o.c"
;

int main(void) {
  unsigned i;
  printf("width %d\n", WIDE);
  printf("build date: %s\n", VORN_BUILD_DATE);
  for (i = 0; i + 2 < sizeof sky / sizeof sky[0]; i += 3) {
    printf("sky %u: %d %d %d\n", i / 3, sky[i], sky[i + 1], sky[i + 2]);
  }
  return 0;
}
