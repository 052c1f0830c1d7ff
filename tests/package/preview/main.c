/*
 * Prints the second entry of an included list, values 3 to 5.
 */
#include <stdio.h>

static const short sky[] =
#include "sky/o.c"
;

int main(void) {
  printf("sky %d %d %d\n", sky[3], sky[4], sky[5]);
  return 0;
}
