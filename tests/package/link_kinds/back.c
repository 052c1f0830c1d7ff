/* Returns the 3 without which loop_date in loop.c gives an empty string. */
int back(void);
int back(void) { return 3; }
