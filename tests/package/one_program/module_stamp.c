/*
 * Defines module_stamp_date and module_stamp_time through the shared macro.
 */
#include <vorn/build_stamp.h>

#include "stamps.h"

STAMP_FUNCTIONS(module_stamp)
