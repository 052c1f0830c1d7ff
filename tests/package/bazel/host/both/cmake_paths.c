/*
 * Prints the length of two included palette lists; sky[5] is the last value only in a six-value
 * list.
 */
#include <stdio.h>

static const short sky[] =
#include "sky/o.c"
;

static const short fire[] =
#include "art/fire/o.c"
;

int main(void) {
  printf("sky: %u values, the last %d\n", (unsigned)(sizeof sky / sizeof sky[0]), sky[5]);
  printf("fire: %u values, the first %d\n", (unsigned)(sizeof fire / sizeof fire[0]), fire[0]);
  return 0;
}
