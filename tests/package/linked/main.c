#include <stdio.h>

#include <vorn/build_stamp.h>

#include "linked.h"

static const short made[] =
#include "made/o.c"
    ;

int main(void) {
  printf("app: %s %s\n", VORN_BUILD_DATE, VORN_BUILD_TIME);
  printf("reader: %s %s\n", reader_date(), reader_time());
  printf("values %d %d %d\n", generated_value(), core2_value(), core3_value());
  printf("made %d %d %d\n", made[0], made[1], made[2]);
  return 0;
}
