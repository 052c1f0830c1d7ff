/* build.c, which buildstamp writes in gen/, after the declarations of its names. */
#include <vorn/build_stamp.h>
#include "build.c"
