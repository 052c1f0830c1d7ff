/*
 * Hands out the first sky value; the array itself stays private here.
 */
#include "colours.h"

static const short sky[] =
#include "sky/o.c"
    ;

int sky_red(void) { return sky[0]; }
