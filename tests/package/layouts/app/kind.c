/*
 * Returns the build date, so that callers need not include the stamp header.
 */
#include <vorn/build_stamp.h>

#include "kind.h"

const char* stamp_date(void) { return VORN_BUILD_DATE; }
