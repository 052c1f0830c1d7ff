/*
 * Prints the app's build date and the library's, then both palettes entry by entry.
 */
#include <stdio.h>

#include <vorn/build_stamp.h>

#include "app.h"
#include "shapes.h"

static const short sky[] =
#include "sky.inc"
    ;

int main(void) {
  unsigned i;
  printf("%s date: %s\n", APP_NAME, VORN_BUILD_DATE);
  printf("shapes date: %s\n", shapes_date());
  /* The `i + 2` bound keeps the last read inside the array: six values give i = 0 and 3, and a
     leftover value or two would be skipped. */
  for (i = 0; i + 2 < sizeof sky / sizeof sky[0]; i += 3) {
    printf("%s %u: %d %d %d\n", APP_PALETTE_LABEL, i / 3, sky[i], sky[i + 1], sky[i + 2]);
  }
  for (i = 0; i + 2 < shapes_sea_size(); i += 3) {
    printf("shapes sea %u: %d %d %d\n", i / 3, shapes_sea_value(i), shapes_sea_value(i + 1),
           shapes_sea_value(i + 2));
  }
  return 0;
}
