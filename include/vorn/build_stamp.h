/* The build date and time that buildstamp writes into build.c, for C89 and C++ sources. */
#ifndef VORN_BUILD_STAMP_H
#define VORN_BUILD_STAMP_H

#ifdef __cplusplus
extern "C" {
#endif

/* "D Month YYYY", for example "9 March 2000". */
extern char VORN_BUILD_DATE[];
/* "HH:MM:SS", for example "14:05:09". */
extern char VORN_BUILD_TIME[];

#ifdef __cplusplus
}
#endif

#endif
