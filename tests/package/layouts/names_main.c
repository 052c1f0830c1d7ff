/*
 * Reports through its exit status alone: 0 when host_name() gives 7, else 1.
 */
#include "names.h"

int main(void) { return host_name() == 7 ? 0 : 1; }
