/* Declares the greeting that app.c prints and greeting.c defines. */
const char* greeting(void);
