/*
 * Defines the `even` stamp functions and one half of a mutual recursion with odd.c.
 */
#include <vorn/build_stamp.h>

#include "stamps.h"

STAMP_FUNCTIONS(even)

int even_is(int n) { return n == 0 ? 1 : odd_is(n - 1); }
