/*
 * Prints the first six values of two lists, so each must hold at least two entries of three.
 */
#include <stdio.h>

static const short jasc[] =
#include "formats/jasc/o.c"
;

static const short gimp[] =
#include "formats/gimp/o.c"
;

int main(void) {
  printf("jasc: %d %d %d, %d %d %d\n", jasc[0], jasc[1], jasc[2], jasc[3], jasc[4], jasc[5]);
  printf("gimp: %d %d %d, %d %d %d\n", gimp[0], gimp[1], gimp[2], gimp[3], gimp[4], gimp[5]);
  return 0;
}
