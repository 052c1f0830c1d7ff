/*
 * Returns the 41 to which plug_value in plug.c adds 1.
 */
#include "stamps.h"

int core_value(void) { return 41; }
