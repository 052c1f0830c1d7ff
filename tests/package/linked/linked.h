#ifndef LINKED_H
#define LINKED_H

/* The program's stamp, as a shared library without a stamp of its own reads it. */
const char* reader_date(void);
const char* reader_time(void);

int generated_value(void);
int core2_value(void);
int core3_value(void);

/* The stamp times of lib.x and lib_x. */
const char* dotted_stamp(void);
const char* underscored_stamp(void);

#endif
