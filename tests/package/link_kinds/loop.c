/*
 * Returns the build date if back() gives 3, else an empty string.
 */
#include <vorn/build_stamp.h>

int back(void);
const char *loop_date(void);

const char *loop_date(void) { return back() == 3 ? VORN_BUILD_DATE : ""; }
