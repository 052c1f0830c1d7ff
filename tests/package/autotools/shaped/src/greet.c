/*
 * Returns the fixed text that main.c prints before its level.
 */
#include "greet.h"

const char* greet_line(void) { return "the host's library"; }
