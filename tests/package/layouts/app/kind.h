/*
 * Declares the build date's accessor without pulling in the stamp header.
 */
#ifndef KIND_H
#define KIND_H
const char* stamp_date(void);
#endif
