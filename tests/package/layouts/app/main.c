/*
 * Prints the library's greeting with the build stamp, then the first three values of the sky and
 * sea lists.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "greet.h"

static const short sky[] =
#include "sky/o.c"
    ;

static const short sea[] =
#include "sea/o.c"
    ;

int main(void) {
  printf("app++ %s: %s %s\n", greeting(), VORN_BUILD_DATE, VORN_BUILD_TIME);
  printf("sky %d %d %d, sea %d %d %d\n", sky[0], sky[1], sky[2], sea[0], sea[1], sea[2]);
  return 0;
}
