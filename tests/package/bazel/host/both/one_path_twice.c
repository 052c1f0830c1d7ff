/* Returns the first value of an included palette list as the exit status. */
static const short sky[] =
#include "sky/o.c"
;

int main(void) { return sky[0]; }
