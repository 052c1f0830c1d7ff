/*
 * Returns the fixed word that app.c prints before the stamp.
 */
#include "greeting.h"

const char *greeting(void) { return "hello"; }
