#include "palette_reading.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int top_6_bit_level = 63;

constexpr std::string_view six_bit_text =
    "read as 6-bit levels (every value is 0-63): v is drawn as round(v * 255 / 63)";
constexpr std::string_view eight_bit_text =
    "read as 8-bit levels (every value is 0-255), drawn as they are";
constexpr std::string_view clamped_text =
    "read as 8-bit levels clamped to 0-255: some values lie outside it";
constexpr int top_8_bit_level = 255;

// WCAG 2's relative luminance: each sRGB channel made linear, then weighted (ITU-R BT.709).
constexpr double channel_weights[entry_values] = {0.2126, 0.7152, 0.0722};
constexpr double linear_below = 0.04045;
constexpr double linear_slope = 12.92;
constexpr double curve_offset = 0.055;
// WCAG's contrast ratio is (L1 + 0.05) / (L2 + 0.05), the lighter colour's luminance over the
// darker's; black's luminance is 0 and white's 1.
constexpr double flare = 0.05;

// The fifth root of `value` (0 to 1) by Newton's method, which the compiler can work out: the
// curve's power of 2.4 is the square times the fifth root of the square. It goes without the
// maths library, which vorn does not load.
constexpr double fifth_root(double value) {
  constexpr int steps = 60;
  double root = 1;
  for (int i = 0; i < steps && value > 0; ++i) {
    const double fourth = root * root * root * root;
    root -= (fourth * root - value) / (5 * fourth);
  }
  return value > 0 ? root : 0;
}

constexpr double linear_channel(int level) {
  const double value = level / 255.0;
  if (value <= linear_below) {
    return value / linear_slope;
  }
  const double base = (value + curve_offset) / (1 + curve_offset);
  return base * base * fifth_root(base * base);
}

// Each 8-bit level made linear, worked out once, by the compiler.
struct linear_levels {
  double of[top_8_bit_level + 1];
};

constexpr linear_levels make_linear_levels() {
  linear_levels levels{};
  for (int level = 0; level <= top_8_bit_level; ++level) {
    levels.of[level] = linear_channel(level);
  }
  return levels;
}

constexpr linear_levels linear = make_linear_levels();

double luminance_of(const swatch_colour& colour) {
  double luminance = 0;
  for (int i = 0; i < entry_values; ++i) {
    luminance += channel_weights[i] * linear.of[colour.levels[i]];
  }
  return luminance;
}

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

std::string_view reading_text(level_reading reading) {
  switch (reading) {
    case level_reading::six_bit:
      return six_bit_text;
    case level_reading::eight_bit:
      return eight_bit_text;
    case level_reading::clamped:
      break;
  }
  return clamped_text;
}

swatch_colour colour_of(const palette_entry& entry, level_reading reading) {
  swatch_colour colour{};
  for (int i = 0; i < entry_values; ++i) {
    colour.levels[i] = level_of(entry.values[i], reading);
  }
  colour.clamped = has_value_outside_bytes(entry);
  return colour;
}

std::int16_t six_bit_level_of(int value) {
  // No value of 0-255 lies halfway between two levels, so rounding up at a half is no choice.
  return static_cast<std::int16_t>((value * top_6_bit_level + top_8_bit_level / 2) /
                                   top_8_bit_level);
}

bool wants_dark_text(const swatch_colour& colour) {
  const double luminance = luminance_of(colour);
  // Black's contrast, (L + 0.05) / 0.05, against white's, 1.05 / (L + 0.05).
  return (luminance + flare) * (luminance + flare) >= flare * (1 + flare);
}
