/*
 * Defines sky and its value count, which sizeof can give only where the array's length is known.
 */
#include "palettes.h"

const short sky[] =
#include "sky.inc"
;
const unsigned sky_size = sizeof sky / sizeof sky[0];
