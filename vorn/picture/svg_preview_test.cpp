// The picture as a reader of the SVG finds it: the swatches' fills in entry order, in rows of 16,
// the titles and texts, the reading stated, clamped swatches marked and counted, names escaped.
#include "svg_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
                       memory_sink* failing = nullptr, palette_warnings warnings = {false, 0}) {
  static svg_preview preview;
  palette_range range = empty_range();
  for (const palette_entry& entry : entries) {
    widen_range(range, entry);
  }
  memory_sink local;
  memory_sink& sink = failing != nullptr ? *failing : local;
  begin_preview(preview, sink_of(sink), name, range, warnings);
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
  EXPECT_NE(svg.find(">2 of 4 swatches clamped, marked in their top right corner:</text>\n"
                     R"(<text x="8" y="146">a value below 0 is drawn as 0, one above 255 as )"
                     "255</text>"),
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
  EXPECT_NE(
      svg.find(R"(<svg xmlns="http://www.w3.org/2000/svg" role="img" width="640" height="60")"),
      std::string::npos)
      << svg;
  EXPECT_NE(
      svg.find("<desc>sky.pal: the palette holds no entries: there is nothing to draw</desc>"),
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

struct picture_size {
  int width, height;
};

picture_size size_of(const std::string& svg) {
  std::smatch size;
  EXPECT_TRUE(
      std::regex_search(svg, size, std::regex(R"re(<svg [^>]*width="(\d+)" height="(\d+)")re")));
  return {std::stoi(size[1]), std::stoi(size[2])};
}

// The columns a line of text takes in a monospace font, worked out here: its XML references
// read back, a column a character and two from U+1100 on.
int columns_of(const std::string& text) {
  int columns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '&') {
      i = text.find(';', i);  // a reference is one character
      ++columns;
    } else if ((byte & 0xC0) != 0x80) {
      columns += byte >= 0xE1 ? 2 : 1;
    }
  }
  return columns;
}

// `count` characters `c` after `start`.
std::string name_of(const char* start, std::size_t count, char c) {
  std::string name(start);
  name.append(count, c);
  return name;
}

// Every line of text, each swatch and its edge lie inside the picture: a line drawn at 0.6 em a
// character from its x, its baseline inside, below the last swatch when it follows them.
TEST(SvgPreview, EveryLineAndSwatchLiesInsideThePicture) {
  const auto clamped = [](std::size_t count) {
    std::vector<palette_entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      entries.push_back(entry_of(i, -32768, 32767, 3));
    }
    return entries;
  };
  const std::string long_name = name_of("", 300, 'W');
  const struct {
    std::vector<palette_entry> entries;
    std::string name;
    palette_warnings warnings;
  } cases[] = {
      {clamped(1), "sky.pal", {false, 0}},
      {clamped(17), "sky.pal", {true, 0}},
      {clamped(40), "sky.pal", {false, 0}},
      {clamped(257), "sky.pal", {true, 12345678901234}},
      {clamped(3), long_name, {false, 2}},
      {{}, long_name, {true, 0}},
      {clamped(1), name_of("\xE8\x89\xB2\xE5\xBD\xA9", 80, 'm'), {false, 0}},  // two CJK ones
      {clamped(1), name_of("a&b<c>", 90, 'm'), {false, 0}},
  };
  static const std::regex line(
      R"re(<text x="(\d+)" y="(\d+)"( font-size="14")?[^>]*>([^<]*)</text>)re");
  for (const auto& c : cases) {
    const std::string svg = picture_of(c.entries, c.name.c_str(), nullptr, c.warnings);
    const std::string what = c.name.substr(0, 20);
    const picture_size size = size_of(svg);
    EXPECT_GE(size.width, 640) << what;
    int lowest_swatch = 0;
    for (const swatch& s : swatches_of(svg)) {
      EXPECT_LE(s.x + s.side, size.width) << what;
      EXPECT_LE(s.y + s.side, size.height) << what;
      lowest_swatch = std::max(lowest_swatch, s.y + s.side);
    }
    int lines = 0;
    for (std::sregex_iterator it(svg.begin(), svg.end(), line), end; it != end; ++it) {
      const int x = std::stoi((*it)[1]);
      const int baseline = std::stoi((*it)[2]);
      const int font = (*it)[3].matched ? 14 : 11;
      const double right = x + columns_of((*it)[4]) * font * 0.6;
      EXPECT_LE(right, size.width - 8) << what << ": " << (*it)[4];
      EXPECT_GE(baseline - font, 0) << what << ": " << (*it)[4];
      EXPECT_LE(baseline + 4, size.height) << what << ": " << (*it)[4] << " below the picture";
      if (std::string((*it)[4]).find("clamped") != std::string::npos ||
          std::string((*it)[4]).find("a value below") != std::string::npos) {
        if (std::string((*it)[4]).find("read as") == std::string::npos) {
          EXPECT_GT(baseline - font, lowest_swatch) << what << ": over the swatches";
        }
      }
      ++lines;
    }
    EXPECT_GE(lines, 2) << what << ": no lines found in " << svg.substr(0, 600);
    // A large swatch's label, each of its lines inside the swatch.
    static const std::regex label(
        R"re(<rect class="swatch" x="(\d+)" y="(\d+)" width="(\d+)"[^>]*>(<text[^>]*>.*?</text>))re");
    static const std::regex tspan(R"re(<tspan x="(\d+)" y="(\d+)"[^>]*>([^<]*)</tspan>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), label), end; it != end; ++it) {
      const int x = std::stoi((*it)[1]);
      const int y = std::stoi((*it)[2]);
      const int side = std::stoi((*it)[3]);
      const std::string text = (*it)[4];
      for (std::sregex_iterator t(text.begin(), text.end(), tspan); t != end; ++t) {
        const double right = std::stoi((*t)[1]) + columns_of((*t)[3]) * 11 * 0.6;
        EXPECT_LE(right, x + side) << what << ": " << (*t)[3] << " leaves its swatch";
        EXPECT_GE(std::stoi((*t)[2]) - 11, y) << what << ": " << (*t)[3];
        EXPECT_LE(std::stoi((*t)[2]) + 3, y + side) << what << ": " << (*t)[3];
      }
    }
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  }
}

// Every swatch, white ones too, has its grey edge a pixel inside its border, drawn after its text
// and mark; nothing else in the picture has a stroke.
TEST(SvgPreview, EverySwatchHasAnEdgeThatShowsOnThePage) {
  for (const std::size_t count : {std::size_t{3}, std::size_t{300}}) {
    std::vector<palette_entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      entries.push_back(i % 3 == 0 ? entry_of(i, 255, 255, 255) : entry_of(i, -1, 400, 9));
    }
    const std::string svg = picture_of(entries);
    static const std::regex group(
        R"re(<g><title>[^<]*</title>(<rect class="swatch"[^>]*>)(.*?)</g>)re");
    std::size_t edges = 0;
    for (std::sregex_iterator it(svg.begin(), svg.end(), group), end; it != end; ++it) {
      const std::vector<swatch> found = swatches_of((*it)[1]);
      ASSERT_EQ(found.size(), 1U) << (*it)[0];
      const swatch& s = found[0];
      const std::string rest = (*it)[2];
      const std::string edge = "<path class=\"edge\" d=\"M" + std::to_string(s.x) + ".5 " +
                               std::to_string(s.y) + ".5h" + std::to_string(s.side - 1) + "v" +
                               std::to_string(s.side - 1) + "h-" + std::to_string(s.side - 1) +
                               "z\" fill=\"none\" stroke=\"#808080\"/>";
      EXPECT_EQ(rest.size() - rest.rfind(edge), edge.size()) << "the edge is drawn last: " << rest;
      ++edges;
    }
    EXPECT_EQ(edges, count);
    EXPECT_EQ(count_of(svg, "stroke="), count + 1) << "the root's stroke=\"none\" and the edges";
    EXPECT_NE(svg.find(R"( stroke="none">)"), std::string::npos);
  }
}

// The root is an image for assistive technology, named by its title and described by its desc.
TEST(SvgPreview, TheRootIsAnImageWithATitleAndADescription) {
  const struct {
    std::vector<palette_entry> entries;
    std::string desc;
  } cases[] = {
      {{entry_of(0, 1, 2, 3)},
       "The 1 entry of sky.pal as swatches in rows of 16, in palette order, each with its index "
       "and its red, green and blue values; read as 6-bit levels (every value is 0-63): v is "
       "drawn as round(v * 255 / 63)"},
      {{entry_of(0, 1, 2, 300), entry_of(1, 1, 2, 3)},
       "The 2 entries of sky.pal as swatches in rows of 16, in palette order, each with its index "
       "and its red, green and blue values; read as 8-bit levels clamped to 0-255: some values "
       "lie outside it"},
  };
  for (const auto& c : cases) {
    const std::string svg = picture_of(c.entries);
    const std::string root = svg.substr(0, svg.find("<rect"));
    EXPECT_NE(root.find("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "),
              std::string::npos)
        << root;
    EXPECT_NE(root.find(">\n<title>sky.pal</title>\n<desc>" + c.desc + "</desc>\n"),
              std::string::npos)
        << root;
  }
}

// A palette warned of says so under the heading, a line for each warning, above the reading,
// with the swatches moved down to make room.
TEST(SvgPreview, StatesThePalettesWarnings) {
  const std::string bom =
      "warning: the file starts with a UTF-8 byte order mark, which makes the first value 0";
  const std::string lf =
      "warning: line 7: an LF that follows no CR, so what follows it is drawn "
      "as part of that line";
  const std::string reading = "read as 6-bit levels";
  const struct {
    palette_warnings warnings;
    std::vector<std::string> lines;  // under the heading, in order
    int swatches_top;
  } cases[] = {
      {{false, 0}, {reading}, 52},
      {{true, 0}, {bom, reading}, 70},
      {{false, 7}, {lf, reading}, 70},
      {{true, 7}, {bom, lf, reading}, 88},
  };
  for (const auto& c : cases) {
    const std::string svg = picture_of({entry_of(0, 1, 2, 3)}, "sky.pal", nullptr, c.warnings);
    int baseline = 40;
    for (const std::string& text : c.lines) {
      EXPECT_NE(svg.find("<text x=\"8\" y=\"" + std::to_string(baseline) + "\">" + text),
                std::string::npos)
          << text << "\n"
          << svg;
      baseline += 18;
    }
    EXPECT_EQ(count_of(svg, ">warning: "), c.lines.size() - 1);
    ASSERT_EQ(swatches_of(svg).size(), 1U);
    EXPECT_EQ(swatches_of(svg)[0].y, c.swatches_top);
    EXPECT_GE(size_of(svg).height, c.swatches_top + 64 + 8);
  }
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
