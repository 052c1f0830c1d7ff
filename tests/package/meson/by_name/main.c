/*
 * Prints the build date on one labelled line.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

int main(void) {
  printf("build date: %s\n", VORN_BUILD_DATE);
  return 0;
}
