/* The palettes, each defined in a source of its own that includes its list. */
extern const short sky[];
extern const unsigned sky_size;
extern const short fire[];
extern const unsigned fire_size;
