/*
 * Wraps one private list in a lookup whose index the caller must keep in range.
 */
#include "parts.h"

static const short sky[] =
#include "sky.inc"
;

int sky_value(unsigned index) { return sky[index]; }
