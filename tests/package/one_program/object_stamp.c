/*
 * Defines the object_stamp functions that main.c calls for its object_stamp line.
 */
#include <vorn/build_stamp.h>

#include "stamps.h"

STAMP_FUNCTIONS(object_stamp)
