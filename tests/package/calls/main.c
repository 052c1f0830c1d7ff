/*
 * Prints the build stamp, then the first three values of the sky and dash lists.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

static const short sky[] =
#include "sky/o.c"
;

static const short dash[] =
#include "dash/o.c"
;

int main(void) {
  printf("stamp: %s %s\n", VORN_BUILD_DATE, VORN_BUILD_TIME);
  printf("sky %d %d %d, dash %d %d %d\n", sky[0], sky[1], sky[2], dash[0], dash[1], dash[2]);
  return 0;
}
