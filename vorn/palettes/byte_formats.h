// The palette formats of bare bytes: Adobe's colour table (.act) and raw byte triples. Each reader
// hands the file's entries to `entries` in order, and refuses a file of the wrong size.
#pragma once

#include "format_input.h"
#include "palette_entries.h"

// 768 bytes of 256 RGB triples, or 772: the triples, then a big-endian count of the entries used
// and a transparent index (which the list has no place for). Refused before any entry.
format_result read_adobe_colour_table(byte_input& input, entry_sink entries);

// Byte triples as they are, in a file whose length is a multiple of 3; the entries are handed on
// as they come, and a length found wrong at the end is a fault after them.
format_result read_raw_palette(byte_input& input, entry_sink entries);
