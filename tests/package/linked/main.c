/*
 * Prints the program's own stamp beside the stamps and values its libraries return, so that the
 * output shows which stamp each of them sees. It also prints the first three values of two palette
 * lists.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "linked.h"

static const short made[] =
#include "made/o.c"
    ;

static const short outside[] =
#include "outside/o.c"
    ;

int main(void) {
  printf("app: %s %s\n", VORN_BUILD_DATE, VORN_BUILD_TIME);
  /* These come through reader.c, which refers to the stamp by extern declarations. */
  printf("reader: %s %s\n", reader_date(), reader_time());
  printf("values %d %d %d\n", generated_value(), core2_value(), core3_value());
  printf("made %d %d %d\n", made[0], made[1], made[2]);
  printf("outside %d %d %d\n", outside[0], outside[1], outside[2]);
  printf("lib.x %s\nlib_x %s\n", dotted_stamp(), underscored_stamp());
  return 0;
}
