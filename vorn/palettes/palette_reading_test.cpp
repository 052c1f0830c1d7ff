// Which reading a palette's values take, and the colours and text colours that follow from it.
#include "palette_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

palette_entry entry_of(int red, int green, int blue) {
  return {0,
          {static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
           static_cast<std::int16_t>(blue)}};
}

palette_range range_of(std::initializer_list<palette_entry> entries) {
  palette_range range = empty_range();
  for (const palette_entry& entry : entries) {
    widen_range(range, entry);
  }
  return range;
}

TEST(PaletteReading, TakesTheNarrowestReadingThatHoldsEveryValue) {
  const struct {
    palette_range range;
    level_reading reading;
    std::uint64_t clamped;
    const char* why;
  } cases[] = {
      {range_of({}), level_reading::six_bit, 0, "no entries"},
      {range_of({entry_of(0, 0, 0)}), level_reading::six_bit, 0, "black alone"},
      {range_of({entry_of(63, 0, 0), entry_of(0, 63, 63)}), level_reading::six_bit, 0,
       "63 is the top 6-bit level"},
      {range_of({entry_of(63, 0, 0), entry_of(0, 0, 64)}), level_reading::eight_bit, 0,
       "one 64 in the last entry's last value makes all 8-bit"},
      {range_of({entry_of(255, 255, 255)}), level_reading::eight_bit, 0, "255 is the top level"},
      {range_of({entry_of(64, 0, 0), entry_of(1, 1, 1)}), level_reading::eight_bit, 0,
       "the first entry's first value counts as much as any"},
      {range_of({entry_of(0, -1, 0), entry_of(1, 1, 1)}), level_reading::clamped, 1,
       "so does a value within the first entry"},
      {range_of({entry_of(1, 2, 3), entry_of(0, 256, 0)}), level_reading::clamped, 1,
       "256 is out of range"},
      {range_of({entry_of(-1, 0, 0), entry_of(5, 5, 5), entry_of(-32768, 32767, 0)}),
       level_reading::clamped, 2, "negative values count once an entry"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reading_of(c.range), c.reading) << c.why;
    EXPECT_EQ(c.range.clamped, c.clamped) << c.why;
  }
}

// The 6-bit levels against the rule computed in floating point: every level, each channel.
TEST(PaletteReading, SixBitLevelsAreRoundedToTheirShareOf255) {
  for (int v = 0; v <= 63; ++v) {
    const auto expected = static_cast<int>(std::lround(v * 255.0 / 63.0));
    const swatch_colour colour = colour_of(entry_of(v, 63 - v, v), level_reading::six_bit);
    EXPECT_EQ(colour.levels[0], expected) << v;
    EXPECT_EQ(colour.levels[1], std::lround((63 - v) * 255.0 / 63.0)) << v;
    EXPECT_EQ(colour.levels[2], expected) << v;
    EXPECT_FALSE(colour.clamped);
  }
}

// --levels=6 against the rule in floating point, for every byte, and each level back through the
// 6-bit reading: a 6-bit palette written out as colours and in again with levels is itself.
TEST(PaletteReading, SixBitLevelsOfBytesAreRoundedAndTurnBackIntoTheirLevel) {
  for (int v = 0; v <= 255; ++v) {
    EXPECT_EQ(six_bit_level_of(v), std::lround(v * 63.0 / 255.0)) << v;
  }
  for (int level = 0; level <= 63; ++level) {
    const swatch_colour colour = colour_of(entry_of(level, 0, 0), level_reading::six_bit);
    EXPECT_EQ(six_bit_level_of(colour.levels[0]), level) << level;
  }
}

TEST(PaletteReading, EightBitLevelsStayAndOthersAreClampedAndMarked) {
  const swatch_colour plain = colour_of(entry_of(12, 200, 255), level_reading::eight_bit);
  EXPECT_EQ(plain.levels[0], 12);
  EXPECT_EQ(plain.levels[1], 200);
  EXPECT_EQ(plain.levels[2], 255);
  EXPECT_FALSE(plain.clamped);
  const swatch_colour clamped = colour_of(entry_of(-5, 300, 7), level_reading::clamped);
  EXPECT_EQ(clamped.levels[0], 0);
  EXPECT_EQ(clamped.levels[1], 255);
  EXPECT_EQ(clamped.levels[2], 7);
  EXPECT_TRUE(clamped.clamped);
  const swatch_colour within = colour_of(entry_of(0, 128, 255), level_reading::clamped);
  EXPECT_EQ(within.levels[1], 128);
  EXPECT_FALSE(within.clamped) << "an entry within 0-255 of a clamped palette is drawn as it is";
}

// WCAG 2's contrast ratio of two colours, worked out here from its definition.
double wcag_luminance(const swatch_colour& colour) {
  const double weights[] = {0.2126, 0.7152, 0.0722};
  double luminance = 0;
  for (int i = 0; i < 3; ++i) {
    const double c = colour.levels[i] / 255.0;
    luminance += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return luminance;
}

double contrast_of(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The ink is the one of black and white with the better contrast on the colour: on a grid of
// colours, and on those where a cut at half brightness chose the worse.
TEST(PaletteReading, TextTakesTheInkOfBetterContrast) {
  const struct {
    std::uint8_t red, green, blue;
    bool dark;
  } cases[] = {
      {0, 0, 0, false},       {255, 255, 255, true}, {255, 255, 0, true}, {0, 0, 255, false},
      {255, 0, 0, true},      {0, 215, 15, true},    {0, 128, 0, false},  {100, 100, 100, false},
      {117, 117, 117, false}, {118, 118, 118, true},
  };
  for (const auto& c : cases) {
    const swatch_colour colour{{c.red, c.green, c.blue}, false};
    EXPECT_EQ(wants_dark_text(colour), c.dark)
        << int{c.red} << " " << int{c.green} << " " << int{c.blue};
  }
  for (int red = 0; red < 256; red += 15) {
    for (int green = 0; green < 256; green += 15) {
      for (int blue = 0; blue < 256; blue += 15) {
        const swatch_colour colour{
            {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
             static_cast<std::uint8_t>(blue)},
            false};
        const double luminance = wcag_luminance(colour);
        const double on_black = contrast_of(luminance, 0);
        const double on_white = contrast_of(luminance, 1);
        const double chosen = wants_dark_text(colour) ? on_black : on_white;
        ASSERT_GE(chosen, std::max(on_black, on_white) - 1e-9)
            << red << " " << green << " " << blue;
        ASSERT_GE(chosen, 4.5) << "both inks fall short on " << red << " " << green << " " << blue;
      }
    }
  }
}

}  // namespace
