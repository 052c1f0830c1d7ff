/*
 * Holds the label that app.c prints before each sky entry.
 */
#ifndef APP_H
#define APP_H

#define APP_PALETTE_LABEL "app sky"

#endif
