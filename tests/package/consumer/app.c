/*
 * Prints the greeting and the build stamp, then three values from each of two palette lists.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "greeting.h"

static const short sky[] =
#include "sky/o.c"
;

static const short fire[] =
#include "fire/o.c"
;

int main(void) {
  printf("app %s: %s %s\n", greeting(), VORN_BUILD_DATE, VORN_BUILD_TIME);
  /* Indices 3 to 5 are the second entry, so both lists need at least six values. */
  printf("sky %d %d %d, fire %d %d %d\n", sky[3], sky[4], sky[5], fire[3], fire[4], fire[5]);
  return 0;
}
