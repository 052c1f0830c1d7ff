/*
 * Prints the build date and the build time on labelled lines.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

int main(void) {
  printf("build date: %s\n", VORN_BUILD_DATE);
  printf("build time: %s\n", VORN_BUILD_TIME);
  return 0;
}
