/* Includes one palette list and exits with its first value. */
static const short sky[] =
#include "one/sky/o.c"
;

int main(void) { return sky[0]; }
