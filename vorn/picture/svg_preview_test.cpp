// The picture as a reader of the SVG finds it: the swatches' fills in entry order, in rows of 16,
// the titles and texts, the reading stated, clamped swatches marked and counted, names escaped.
#include "svg_preview.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "memory_io.h"

namespace {

using namespace test_support;

struct swatch {
  int x, y, side;
  std::string fill;
};

// The swatch rects of `svg`, in document order.
std::vector<swatch> swatches_of(const std::string& svg) {
  static const std::regex rect(
      R"re(<rect class="swatch" x="(\d+)" y="(\d+)" width="(\d+)" height="\3" fill="(#[0-9a-f]{6})"/>)re");
  std::vector<swatch> found;
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
    found.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[4]});
  }
  return found;
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

palette_entry entry_of(std::uint64_t index, int red, int green, int blue) {
  return {index,
          {static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
           static_cast<std::int16_t>(blue)}};
}

// The picture of `entries`, drawn as the command draws it: a first pass for the range.
std::string picture_of(const std::vector<palette_entry>& entries, const char* name = "sky.pal",
                       memory_sink* failing = nullptr) {
  static svg_preview preview;
  palette_range range = empty_range();
  for (const palette_entry& entry : entries) {
    widen_range(range, entry);
  }
  memory_sink local;
  memory_sink& sink = failing != nullptr ? *failing : local;
  begin_preview(preview, sink_of(sink), name, range);
  for (const palette_entry& entry : entries) {
    draw_swatch(preview, entry);
  }
  EXPECT_EQ(end_preview(preview), failing != nullptr ? ENOSPC : 0);
  return sink.bytes;
}

// A 6-bit, an 8-bit and a clamped palette: the fills in order are the readings' colours.
TEST(SvgPreview, FillsAreEachEntrysColourInEntryOrder) {
  const struct {
    std::vector<palette_entry> entries;
    std::vector<std::string> fills;
    const char* reading;
  } cases[] = {
      {{entry_of(0, 0, 0, 0), entry_of(1, 63, 0, 0), entry_of(2, 0, 32, 63), entry_of(3, 1, 2, 3)},
       {"#000000", "#ff0000", "#0082ff", "#04080c"},
       "read as 6-bit levels (every value is 0-63): v is drawn as round(v * 255 / 63)"},
      {{entry_of(0, 0, 0, 0), entry_of(1, 63, 0, 0), entry_of(2, 255, 128, 64)},
       {"#000000", "#3f0000", "#ff8040"},
       "read as 8-bit levels (every value is 0-255), drawn as they are"},
      {{entry_of(0, -1, 300, 7), entry_of(1, 16, 32, 48)},
       {"#00ff07", "#102030"},
       "read as 8-bit levels clamped to 0-255: some values lie outside it"},
  };
  for (const auto& c : cases) {
    const std::string svg = picture_of(c.entries);
    std::vector<std::string> fills;
    for (const swatch& s : swatches_of(svg)) {
      fills.push_back(s.fill);
    }
    EXPECT_EQ(fills, c.fills) << c.reading;
    EXPECT_NE(svg.find(std::string(">") + c.reading + "</text>"), std::string::npos) << svg;
  }
}

// Rows of 16, left to right and then down; large swatches for a palette of up to 256 entries,
// small ones past it, and the picture as wide and high as its swatches need.
TEST(SvgPreview, LaysSwatchesOutInRowsOf16) {
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{17}, std::size_t{256}, std::size_t{257}}) {
    std::vector<palette_entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      entries.push_back(entry_of(i, static_cast<int>(i % 64), 0, 0));
    }
    const std::vector<swatch> found = swatches_of(picture_of(entries));
    ASSERT_EQ(found.size(), count);
    const int side = count <= most_large_swatches ? 64 : 16;
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(found[i].side, side) << i;
      EXPECT_EQ(found[i].x, found[i % 16].x) << i << ": the column of " << i % 16;
      EXPECT_EQ(found[i].y, found[i / 16 * 16].y) << i << ": the row of " << i / 16;
      if (i % 16 != 0) {
        EXPECT_GT(found[i].x, found[i - 1].x + side - 1) << i << ": overlaps the one before";
      }
      if (i >= 16) {
        EXPECT_GT(found[i].y, found[i - 16].y + side - 1) << i << ": overlaps the one above";
      }
    }
  }
}

// The title holds the index and the values as the list has them, and the colour; a large
// swatch shows index and values as text, in an ink that reads on its colour; a small one none.
TEST(SvgPreview, TitlesAndTextsHoldIndexAndValues) {
  const std::string svg = picture_of({entry_of(0, 0, 0, 0), entry_of(1, 255, 255, 0)});
  EXPECT_NE(svg.find("<title>0: 0, 0, 0 = #000000</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<title>1: 255, 255, 0 = #ffff00</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(R"(<text fill="#ffffff"><tspan x="13" y="66" font-weight="bold">0</tspan>)"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(R"(<text fill="#000000"><tspan x="81" y="66" font-weight="bold">1</tspan>)"
                     R"(<tspan x="81" y="79">255</tspan><tspan x="81" y="92">255</tspan>)"
                     R"(<tspan x="81" y="105">0</tspan></text>)"),
            std::string::npos)
      << svg;
  std::vector<palette_entry> many;
  for (std::uint64_t i = 0; i <= most_large_swatches; ++i) {
    many.push_back(entry_of(i, 1, 2, 3));
  }
  const std::string small = picture_of(many);
  EXPECT_EQ(count_of(small, "<tspan"), 0U);
  EXPECT_EQ(count_of(small, "<title>"), many.size() + 1);
  EXPECT_NE(small.find("<title>256: 1, 2, 3 = #04080c</title>"), std::string::npos);
}

TEST(SvgPreview, MarksAndCountsClampedSwatches) {
  const std::string svg = picture_of(
      {entry_of(0, -1, 0, 0), entry_of(1, 1, 2, 3), entry_of(2, 0, 0, 256), entry_of(3, 9, 9, 9)});
  EXPECT_EQ(count_of(svg, "<path class=\"clamped\""), 2U);
  EXPECT_NE(svg.find("<title>0: -1, 0, 0 = #000000 (clamped)</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>1: 1, 2, 3 = #010203</title>"), std::string::npos);
  EXPECT_NE(svg.find(">2 of 4 swatches clamped, marked in their top right corner: a value below "
                     "0 is drawn as 0, one above 255 as 255</text>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(count_of(picture_of({entry_of(0, 1, 2, 3)}), " clamped"), 0U);
}

TEST(SvgPreview, AnEmptyPaletteSaysSo) {
  const std::string svg = picture_of({});
  EXPECT_TRUE(swatches_of(svg).empty());
  EXPECT_NE(svg.find(">sky.pal: no entries</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">the palette holds no entries: there is nothing to draw</text>"),
            std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_NE(svg.find(R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="60")"),
            std::string::npos)
      << svg;
}

// A name is shown as vorn's messages show it, then made XML: no markup, no control byte, no
// byte that is no UTF-8 gets into the picture; UTF-8 stays as it is.
TEST(SvgPreview, EscapesThePalettesName) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"a<b>&\"c'.pal", "a&lt;b&gt;&amp;&quot;c&apos;.pal"},
      {"</title><script>x</script>", "&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;"},
      {"bad\x01\xff\n.pal", "bad\\x01\\xff\\n.pal"},
      {"s\xC3\xA9pia.pal", "s\xC3\xA9pia.pal"},
      {"no\xEF\xBF\xBExml\xEF\xBF\xBF", "no\\uFFFExml\\uFFFF"},
  };
  for (const auto& c : cases) {
    const std::string svg = picture_of({entry_of(0, 1, 2, 3)}, c.name);
    EXPECT_NE(svg.find(std::string("<title>") + c.shown + "</title>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(std::string(">") + c.shown + ": 1 entry</text>"), std::string::npos) << svg;
    EXPECT_EQ(count_of(svg, "<script"), 0U);
  }
}

// The size written at the start holds what is drawn, and the picture ends its document.
TEST(SvgPreview, TheSizeHoldsEverySwatch) {
  std::vector<palette_entry> entries;
  for (std::uint64_t i = 0; i < 40; ++i) {
    entries.push_back(entry_of(i, -1, 2, 3));
  }
  const std::string svg = picture_of(entries);
  std::smatch size;
  ASSERT_TRUE(
      std::regex_search(svg, size, std::regex(R"re(<svg [^>]*width="(\d+)" height="(\d+)")re")));
  const int width = std::stoi(size[1]);
  const int height = std::stoi(size[2]);
  for (const swatch& s : swatches_of(svg)) {
    EXPECT_LE(s.x + s.side, width);
    EXPECT_LE(s.y + s.side, height - 24) << "the clamped line goes below the swatches";
  }
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgPreview, AWriteFailureIsReported) {
  memory_sink failing;
  failing.fail_at = 100;
  std::vector<palette_entry> entries;
  for (std::uint64_t i = 0; i < 5000; ++i) {
    entries.push_back(entry_of(i, 1, 2, 3));
  }
  static_cast<void>(picture_of(entries, "sky.pal", &failing));
  EXPECT_EQ(failing.writes, 1) << "nothing is written after the failure";
}

}  // namespace
