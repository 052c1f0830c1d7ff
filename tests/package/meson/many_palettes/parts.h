/* The sources that each include one list. */
int sky_value(unsigned index);
int fire_value(unsigned index);
