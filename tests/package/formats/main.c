/*
 * Prints the first three values of three included lists, so each list needs at least one full
 * entry.
 */
#include <stdio.h>

static const short sky[] =
#include "sky/o.c"
;
static const short dos[] =
#include "dos/o.c"
;
static const short vga[] =
#include "vga/o.c"
;

int main(void) {
  printf("sky %d %d %d\n", sky[0], sky[1], sky[2]);
  printf("dos %d %d %d\n", dos[0], dos[1], dos[2]);
  printf("vga %d %d %d\n", vga[0], vga[1], vga[2]);
  return 0;
}
