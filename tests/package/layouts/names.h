/*
 * Declares the function that names.c defines and names_main.c calls.
 */
#ifndef NAMES_H
#define NAMES_H
int host_name(void);
#endif
