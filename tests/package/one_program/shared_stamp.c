/*
 * Defines the shared_stamp functions that main.c calls for its shared_stamp line.
 */
#include <vorn/build_stamp.h>

#include "stamps.h"

STAMP_FUNCTIONS(shared_stamp)
