#include "linked.h"

/* Declared as <vorn/build_stamp.h> declares them: the library is not stamped itself. */
extern char VORN_BUILD_DATE[];
extern char VORN_BUILD_TIME[];

const char* reader_date(void) { return VORN_BUILD_DATE; }
const char* reader_time(void) { return VORN_BUILD_TIME; }
