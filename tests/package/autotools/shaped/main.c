/* A host of its own shape: this program includes a palette's list and links the host's library,
   whose header is on the host's include path, with a level the host's flags give. */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "greet.h"

static const short sky[] =
#include "sky/o.c"
;

int main(void) {
  unsigned i;
  printf("%s, level %d\n", greet_line(), HOST_LEVEL);
  printf("build date: %s\n", VORN_BUILD_DATE);
  for (i = 0; i + 2 < sizeof sky / sizeof sky[0]; i += 3) {
    printf("sky %u: %d %d %d\n", i / 3, sky[i], sky[i + 1], sky[i + 2]);
  }
  return 0;
}
