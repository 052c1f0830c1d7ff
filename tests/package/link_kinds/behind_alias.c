/* Returns the 2 that main.c prints as its second number. */
int behind_alias(void);
int behind_alias(void) { return 2; }
