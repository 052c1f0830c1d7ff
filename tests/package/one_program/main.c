/*
 * Prints the program's own stamp beside those its linked parts return through functions, then the
 * results of calls that cross between sources and the first three values of a palette list.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "stamps.h"

static const short made[] =
#include "made/o.c"
    ;

int main(void) {
  printf("app: %s %s\n", VORN_BUILD_DATE, VORN_BUILD_TIME);
  printf("shared_stamp: %s %s\n", shared_stamp_date(), shared_stamp_time());
  printf("static_stamp: %s %s\n", static_stamp_date(), static_stamp_time());
  printf("object_stamp: %s %s\n", object_stamp_date(), object_stamp_time());
  printf("even: %s %s\n", even_date(), even_time());
  /* Prints 0 and 42: even_is(7) steps down to odd_is(0), and plug_value() is 41 + 1. */
  printf("7 is even: %d, plug: %d\n", even_is(7), plug_value());
  printf("made %d %d %d\n", made[0], made[1], made[2]);
  return 0;
}
