/*
 * Defines the fire palette from its included list; fire_size counts single values, not colours.
 */
#include "palettes.h"

const short fire[] =
#include "fire.inc"
;
const unsigned fire_size = sizeof fire / sizeof fire[0];
