/*
 * Declares the functions that the sources call across one another, and generates stamp accessors
 * from a name: `even` gives even_date and even_time. A source that uses STAMP_FUNCTIONS must
 * include <vorn/build_stamp.h> itself.
 */
#ifndef STAMPS_H
#define STAMPS_H

/* A library offers its stamp through functions of its own. */
#define STAMP_FUNCTIONS(name)                               \
  const char* name##_date(void) { return VORN_BUILD_DATE; } \
  const char* name##_time(void) { return VORN_BUILD_TIME; }

/* Ends with its own semicolon, so uses take none. */
#define STAMP_DECLARATIONS(name) \
  const char* name##_date(void); \
  const char* name##_time(void);

STAMP_DECLARATIONS(shared_stamp)
STAMP_DECLARATIONS(static_stamp)
STAMP_DECLARATIONS(object_stamp)
STAMP_DECLARATIONS(module_stamp)
STAMP_DECLARATIONS(even)

int even_is(int n);
/* For this and even_is, n must not be negative: the recursion counts down and stops at 0. */
int odd_is(int n);
int plug_value(void);
int core_value(void);

#endif
