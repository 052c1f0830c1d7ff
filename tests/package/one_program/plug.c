/*
 * Returns 42 by adding 1 to core.c's 41.
 */
#include "stamps.h"

int plug_value(void) { return core_value() + 1; }
