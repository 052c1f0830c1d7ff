/*
 * Returns the fixed greeting that the app's main.c prints.
 */
#include "greet.h"

const char* greeting(void) { return "hello"; }
