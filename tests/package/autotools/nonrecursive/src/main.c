/* A program whose source is in a subdirectory of a non-recursive host: it includes its own
   header, a palette's list and the stamp's header. */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "greet.h"

static const short sky[] =
#include "sky/o.c"
;

int main(void) {
  unsigned i;
  printf("%s\n", GREETING);
  printf("build date: %s\n", VORN_BUILD_DATE);
  for (i = 0; i + 2 < sizeof sky / sizeof sky[0]; i += 3) {
    printf("sky %u: %d %d %d\n", i / 3, sky[i], sky[i + 1], sky[i + 2]);
  }
  return 0;
}
