// The formats a palette is read in: the classic one (palette.h), and those that palette editors
// save (text_formats.h, byte_formats.h, png_format.h), each named as --from=FORMAT names it.
#pragma once

#include <cstdio>
#include <string_view>

#include "format_input.h"
#include "palette.h"
#include "palette_entries.h"
#include "palette_reading.h"

enum class palette_format { classic, gpl, jasc, act, hex, png, raw };

// How a command reads its palette: its format, and whether its 8-bit values are taken as 6-bit
// DAC levels (--levels=6), round(v * 63 / 255).
struct palette_form {
  palette_format format;
  bool six_bit_levels;
};

inline constexpr palette_form classic_form = {palette_format::classic, false};

// The format that --from=`name` names into *format: gpl, jasc, act, hex, png, raw, or classic
// for a classic palette whose name ends as another format's; false when `name` names none.
bool format_named(std::string_view name, palette_format* format);

// The format of a palette named `path` without --from: by the name's end (.gpl, .act, .hex,
// .png), else the classic format, whatever the file holds.
palette_format format_of_name(const char* path);

// Whether the format holds 8-bit colours, which are drawn as they are: all but the classic
// format and raw bytes, whose values may be 6-bit or 8-bit levels.
bool holds_8_bit_colours(palette_format format);

// The reading that a palette of `form` whose values have `range` is drawn with: the range's
// (palette_reading.h) for the formats of no stated depth, else 6-bit under --levels=6 and 8-bit
// without it.
level_reading reading_for(const palette_form& form, const palette_range& range);

// An entry_sink that hands each entry to the entry_sink at `context` with its 8-bit values made
// 6-bit levels.
void take_as_6_bit_levels(void* context, const palette_entry& entry);

// Reads the palette in `format`, which is not the classic one, from `input`, with `buffers`'
// input block, and hands its entries to `entries`.
format_result read_formatted_palette(palette_format format, palette_buffers& buffers,
                                     byte_source input, entry_sink entries);

// Prints the one line of `fault` in the palette `input`: "FILE:LINE: error: TEXT" for a text
// format's, "vorn: FILE: TEXT" for the whole file's.
void report_format_fault(std::FILE* messages, const char* input, const format_fault& fault);
