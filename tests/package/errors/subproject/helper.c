/* Gives a constant 0 and keeps no state. */
int subproject_helper(void) { return 0; }
