/*
 * Keeps the stamp and the sea list behind functions, so programs need neither the array nor its
 * header.
 */
#include "shapes.h"

#include <vorn/build_stamp.h>

static const short sea[] =
#include "sea.inc"
    ;

const char* shapes_date(void) { return VORN_BUILD_DATE; }

unsigned shapes_sea_size(void) { return sizeof sea / sizeof sea[0]; }

/* The index is not checked: it must be below shapes_sea_size(). */
int shapes_sea_value(unsigned index) { return sea[index]; }
