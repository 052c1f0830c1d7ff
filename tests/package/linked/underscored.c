/*
 * Returns the build time that main.c prints on its lib_x line.
 */
#include <vorn/build_stamp.h>

#include "linked.h"

const char* underscored_stamp(void) { return VORN_BUILD_TIME; }
