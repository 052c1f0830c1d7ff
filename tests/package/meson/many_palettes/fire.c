/*
 * Keeps the list private and serves single values; callers must stay within its length.
 */
#include "parts.h"

static const short fire[] =
#include "fire.inc"
;

int fire_value(unsigned index) { return fire[index]; }
