/* The host library's own header, found through the host's include path alone. */
#ifndef GREET_H
#define GREET_H

const char* greet_line(void);

#endif
