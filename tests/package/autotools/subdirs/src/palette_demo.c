/* A program on automake's default source: it includes a header that its host makes, a palette's
   list and the stamp's header. */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "host_version.h"

static const short sky[] =
#include "sky/o.c"
;

int main(void) {
  unsigned i;
  printf("host version %s\n", HOST_VERSION);
  printf("build date: %s\n", VORN_BUILD_DATE);
  for (i = 0; i + 2 < sizeof sky / sizeof sky[0]; i += 3) {
    printf("sky %u: %d %d %d\n", i / 3, sky[i], sky[i + 1], sky[i + 2]);
  }
  return 0;
}
