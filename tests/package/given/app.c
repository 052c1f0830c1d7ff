/*
 * Prints the build date and the first three sky values on one line.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

static const short sky[] =
#include "sky/o.c"
;

int main(void) {
  printf("%s %d %d %d\n", VORN_BUILD_DATE, sky[0], sky[1], sky[2]);
  return 0;
}
