#include "palette_reading.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int top_6_bit_level = 63;
constexpr int top_8_bit_level = 255;

// Perceived lightness, in thousandths of each channel (ITU-R BT.601 weights), against half of it.
constexpr int red_weight = 299;
constexpr int green_weight = 587;
constexpr int blue_weight = 114;
constexpr int light_enough = 128 * 1000;

bool has_value_outside_bytes(const palette_entry& entry) {
  return std::any_of(std::begin(entry.values), std::end(entry.values),
                     [](std::int16_t value) { return value < 0 || value > top_8_bit_level; });
}

std::uint8_t level_of(int value, level_reading reading) {
  if (reading == level_reading::six_bit) {
    return static_cast<std::uint8_t>((value * top_8_bit_level + top_6_bit_level / 2) /
                                     top_6_bit_level);
  }
  const int clamped = value < 0 ? 0 : value > top_8_bit_level ? top_8_bit_level : value;
  return static_cast<std::uint8_t>(clamped);
}

}  // namespace

palette_range empty_range() { return {0, 0, 0, 0}; }

void widen_range(palette_range& range, const palette_entry& entry) {
  // The first entry's first value starts the range.
  if (range.entries == 0) {
    range.lowest = entry.values[0];
    range.highest = entry.values[0];
  }
  for (const std::int16_t value : entry.values) {
    range.lowest = value < range.lowest ? value : range.lowest;
    range.highest = value > range.highest ? value : range.highest;
  }
  if (has_value_outside_bytes(entry)) {
    ++range.clamped;
  }
  ++range.entries;
}

void take_into_range(void* context, const palette_entry& entry) {
  widen_range(*static_cast<palette_range*>(context), entry);
}

level_reading reading_of(const palette_range& range) {
  if (range.lowest < 0 || range.highest > top_8_bit_level) {
    return level_reading::clamped;
  }
  return range.highest <= top_6_bit_level ? level_reading::six_bit : level_reading::eight_bit;
}

swatch_colour colour_of(const palette_entry& entry, level_reading reading) {
  swatch_colour colour{};
  for (int i = 0; i < entry_values; ++i) {
    colour.levels[i] = level_of(entry.values[i], reading);
  }
  colour.clamped = has_value_outside_bytes(entry);
  return colour;
}

bool wants_dark_text(const swatch_colour& colour) {
  return red_weight * colour.levels[0] + green_weight * colour.levels[1] +
             blue_weight * colour.levels[2] >=
         light_enough;
}
