// The program's arguments in UTF-8, read from the wide command line (Windows only): the C
// runtime's argv holds them in the ANSI code page, which cannot hold every name.
#pragma once

#ifdef _WIN32

// Replaces `*argc` and `*argv` with the UTF-8 form of the program's wide command line, kept
// until the process ends. Returns 0, or the errno value of the failure: EILSEQ for an argument
// that has no UTF-8 form (a lone surrogate), ENOMEM.
int use_utf8_arguments(int* argc, char*** argv);

#endif
