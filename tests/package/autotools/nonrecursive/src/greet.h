/* The host's own header, beside its source. */
#define GREETING "a non-recursive host"
