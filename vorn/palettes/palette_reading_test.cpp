// Which reading a palette's values take, and the colours and text colours that follow from it.
#include "palette_reading.h"

#include <gtest/gtest.h>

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

TEST(PaletteReading, TextIsDarkOnLightColoursAndLightOnDarkOnes) {
  const struct {
    std::uint8_t red, green, blue;
    bool dark;
  } cases[] = {
      {0, 0, 0, false},   {255, 255, 255, true}, {255, 255, 0, true},   {0, 0, 255, false},
      {255, 0, 0, false}, {0, 255, 0, true},     {128, 128, 128, true}, {100, 100, 100, false},
  };
  for (const auto& c : cases) {
    const swatch_colour colour{{c.red, c.green, c.blue}, false};
    EXPECT_EQ(wants_dark_text(colour), c.dark)
        << int{c.red} << " " << int{c.green} << " " << int{c.blue};
  }
}

}  // namespace
