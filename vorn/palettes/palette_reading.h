// How a palette's values become colours. Values that all lie in 0-63 are 6-bit levels, as VGA and
// most MS-DOS palettes store them; else values that all lie in 0-255 are 8-bit levels; else each
// is clamped to 0-255. The choice takes every entry, so it is made before the first is drawn.
#pragma once

#include <cstdint>
#include <string_view>

#include "palette_entries.h"

enum class level_reading { six_bit, eight_bit, clamped };

// What a first pass over the entries learns: enough to choose the reading and lay out a picture.
struct palette_range {
  std::uint64_t entries;
  std::uint64_t clamped;  // entries with a value outside 0-255
  int lowest;             // of every value; 0 while there are no entries
  int highest;
};

// The range of no entries.
palette_range empty_range();

// Takes `entry` into `range`.
void widen_range(palette_range& range, const palette_entry& entry);

// An entry_sink that widens the palette_range at `context`.
void take_into_range(void* context, const palette_entry& entry);

// The reading that `range` calls for; six_bit for no entries.
level_reading reading_of(const palette_range& range);

// How `reading` draws values, as the picture and the listing state it: "read as 6-bit levels
// (every value is 0-63): v is drawn as round(v * 255 / 63)".
std::string_view reading_text(level_reading reading);

struct swatch_colour {
  std::uint8_t levels[entry_values];  // 8-bit red, green and blue
  bool clamped;                       // a value lay outside 0-255
};

// The colour `entry` shows under `reading`: a 6-bit level v is round(v * 255 / 63).
swatch_colour colour_of(const palette_entry& entry, level_reading reading);

// The 6-bit DAC level of the 8-bit value `value` (0-255): round(value * 63 / 255), which the
// 6-bit reading turns back into the nearest colour to `value` that a 6-bit level shows.
std::int16_t six_bit_level_of(int value);

// Whether black text on `colour` has more contrast than white, by WCAG 2's contrast ratio; a tie
// goes to black.
bool wants_dark_text(const swatch_colour& colour);
