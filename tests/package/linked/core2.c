/*
 * Returns the 2 that main.c prints as the second of its values.
 */
#include "linked.h"

int core2_value(void) { return 2; }
