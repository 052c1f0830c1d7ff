/*
 * Declares the function through which other sources read the first sky value.
 */
#ifndef COLOURS_H
#define COLOURS_H
int sky_red(void);
#endif
