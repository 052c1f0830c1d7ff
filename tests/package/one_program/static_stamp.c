/*
 * Defines the static_stamp functions that main.c calls for its static_stamp line.
 */
#include <vorn/build_stamp.h>

#include "stamps.h"

STAMP_FUNCTIONS(static_stamp)
