/*
 * Declares the greeting shared between the library and the app.
 */
#ifndef GREET_H
#define GREET_H
const char* greeting(void);
#endif
