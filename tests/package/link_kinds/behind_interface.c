/* Returns the 1 that main.c prints as its first number. */
int behind_interface(void);
int behind_interface(void) { return 1; }
