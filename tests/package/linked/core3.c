/*
 * Returns the 3 that main.c prints as the last of its values.
 */
#include "linked.h"

int core3_value(void) { return 3; }
