/*
 * Answers 0 for 0 and otherwise asks even.c about n - 1.
 */
#include "stamps.h"

int odd_is(int n) { return n == 0 ? 0 : even_is(n - 1); }
