#ifndef SHAPES_H
#define SHAPES_H

/* The library's own stamp and palette, for the programs that link it. */
const char* shapes_date(void);
unsigned shapes_sea_size(void);
int shapes_sea_value(unsigned index);

#endif
