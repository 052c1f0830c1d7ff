// The palette formats of text lines, LF or CR LF: GIMP's palette (.gpl), JASC-PAL, and a list of
// hex colours (.hex). Each reader hands the file's entries, 8-bit values, to `entries` in order,
// and stops at the first fault, with its line.
#pragma once

#include "format_input.h"
#include "palette_entries.h"

// "GIMP Palette", then optional "Name:" and "Columns:" lines, then one entry per line, "R G B"
// (0-255, split by spaces or tabs), with an optional colour name after them; "#" comment lines
// and blank lines anywhere after the first line.
format_result read_gimp_palette(line_input& lines, entry_sink entries);

// "JASC-PAL", "0100", the count, then that many "R G B" lines; blank lines after them.
format_result read_jasc_palette(line_input& lines, entry_sink entries);

// One colour per line as six hex digits, with or without a leading '#'; blank lines are passed
// over, and spaces or tabs around a colour.
format_result read_hex_palette(line_input& lines, entry_sink entries);
