/*
 * Prints its own build stamp, the numbers from two linked functions, and the date that loop_date
 * passes on.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

int behind_interface(void);
int behind_alias(void);
const char *loop_date(void);

int main(void) {
  printf("app: %s %s, %d %d\nloop: %s\n", VORN_BUILD_DATE, VORN_BUILD_TIME, behind_interface(),
         behind_alias(), loop_date());
  return 0;
}
