// End-to-end: the built vorn reading palettes in the formats that editors save. Real files, GIMP's
// palettes and ImageMagick's indexed PNGs, against an independent reading of each; round trips
// through a GIMP palette; each bad file's one line; the lists compiled as strict C89.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "palette_cases.h"
#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const std::string vorn = TOOL_PATH;
// Where Debian's gimp-data installs GIMP's own palettes, which are read in place.
const fs::path gimp_palettes = "/usr/share/gimp/2.0/palettes";
constexpr const char* no_gimp_data = "gimp-data is not installed: no GIMP palettes to read";
// ImageMagick's identify, found at configure; empty when there is none.
const std::string identify = TEST_IDENTIFY;
constexpr const char* no_imagemagick = "ImageMagick is not installed: no PNG encoder to test with";

using colours = std::vector<std::string>;  // " r, g, b," each

// Runs the built vorn in `dir` with no environment setting of its own; a test that needs COLORTERM
// calls run_tool itself.
tool_result run_vorn(const scratch_dir& dir, const std::vector<std::string>& arguments) {
  return run_tool(dir, vorn, {}, arguments);
}

// One entry as the list holds it, with a comma after the last value too. Three ints of at most 11
// characters, three spaces and three commas are 39 characters, so 48 hold them all and the size
// from snprintf is never that of a cut text.
std::string entry_text(int red, int green, int blue) {
  char text[48];
  const int size = std::snprintf(text, sizeof text, " %d, %d, %d,", red, green, blue);
  return {text, static_cast<std::size_t>(size)};
}

// The list that `entries` make, in the classic list's layout.
std::string list_of(const colours& entries) {
  std::string list = "{\r\n";
  for (const std::string& entry : entries) {
    list += entry + "\r\n";
  }
  return list + "}\r\n";
}

// GIMP's palette read as GIMP documents it, by sscanf: the colours of the lines after the first
// that are neither comments, blank, nor the name or the columns.
colours gimp_colours(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  colours found;
  while (std::getline(lines, line)) {
    int red = 0;
    int green = 0;
    int blue = 0;
    // rfind at position 0 matches only the line's start. The blank test names \r because getline
    // leaves it on a line that ends in CR LF.
    if (line.rfind("Name:", 0) == 0 || line.rfind("Columns:", 0) == 0 ||
        line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    // Stops after the third number, so a colour's name behind it is ignored, as in "1 2 3 a".
    if (fields >> red >> green >> blue) {
      found.push_back(entry_text(red, green, blue));
    } else {
      // An unreadable line becomes an entry that no list from vorn can match, so it fails the
      // comparison instead of vanishing from it.
      found.push_back("unread: " + line);
    }
  }
  return found;
}

// ImageMagick's own reading of a PNG's colour map, in order, from `identify -verbose`.
colours imagemagick_colours(const scratch_dir& dir, const std::string& png) {
  const tool_result told = run_command(dir, {identify, "-verbose", png});
  // A failure is recorded and the reading goes on, since ASSERT needs a function that returns
  // void; the caller stops on an empty result.
  EXPECT_EQ(told.exit_status, 0) << told.err;
  std::istringstream lines(told.out);
  std::string line;
  colours found;
  bool in_map = false;
  while (std::getline(lines, line)) {
    // The colon belongs to the search: a line such as "Colormap entries: 4" must not open the map.
    if (line.find("Colormap:") != std::string::npos) {
      in_map = true;
      continue;
    }
    // "  0: (78,69,57) #4E4539 srgb(78,69,57)"
    std::istringstream fields(line);
    // Field by field, the line above gives 0, ':', '(', 78, ',', 69, ',' and 57; >> skips the
    // padding before the index, and the rest of the line stays unread.
    std::size_t index = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    char colon = 0;
    char open = 0;
    char comma = 0;
    char second_comma = 0;
    if (in_map &&
        fields >> index >> colon >> open >> red >> comma >> green >> second_comma >> blue &&
        colon == ':' && open == '(' && comma == ',' && second_comma == ',') {
      // The index must equal the number of colours found so far, which shows a skipped or repeated
      // entry at once.
      EXPECT_EQ(index, found.size());
      found.push_back(entry_text(red, green, blue));
    } else if (in_map) {
      // The first line after the heading that is no entry ends the map, so later lines of the same
      // shape are not taken for colours.
      break;
    }
  }
  return found;
}

// The convert beside identify, so that both come from one installation. The test that uses it
// skips first when `identify` is empty.
std::string convert_program() { return (fs::path(identify).parent_path() / "convert").string(); }

// For each palette, vorn's list must match gimp_colours on the installed file, by the name's end
// and by --from=gpl. Then the palette goes out with --to=gpl and in again, so the written one is
// checked by gimp_colours and by vorn's own reader.
TEST(VornFormats, ReadsEveryGimpPaletteThatGimpShipsAsGimpDoes) {
  if (!fs::is_directory(gimp_palettes)) {
    GTEST_SKIP() << no_gimp_data;
  }
  int read = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(gimp_palettes)) {
    if (file.path().extension() != ".gpl") {
      continue;
    }
    const scratch_dir dir;
    const std::string name = file.path().filename().string();
    const colours expected = gimp_colours(read_file(file.path()));
    // By the name's end, and with --from under a name that says nothing; copied, so that every
    // system names them alike.
    fs::copy_file(file.path(), dir.file(name));
    fs::copy_file(file.path(), dir.file("palette.txt"));
    for (const std::vector<std::string>& call :
         {std::vector<std::string>{"palette", name, "by_name.c"},
          std::vector<std::string>{"palette", "--from=gpl", "palette.txt", "by_from.c"}}) {
      const tool_result result = run_vorn(dir, call);
      EXPECT_EQ(result.exit_status, 0) << name << result.err;
      EXPECT_EQ(result.err, "") << name;
      EXPECT_EQ(read_file(dir.file(call.back())), list_of(expected)) << name;
    }
    // Out to a GIMP palette and in again: the same colours, as GIMP reads them.
    ASSERT_EQ(run_vorn(dir, {"palette", "--to=gpl", name, "again.gpl"}).exit_status, 0);
    const std::string again = read_file(dir.file("again.gpl"));
    EXPECT_EQ(gimp_colours(again), expected) << name;
    // The written name is the input file's stem, whatever the Name: line of the palette read says.
    EXPECT_EQ(again.rfind("GIMP Palette\nName: " + file.path().stem().string() + "\n", 0), 0U);
    ASSERT_EQ(run_vorn(dir, {"palette", "again.gpl", "again.c"}).exit_status, 0);
    EXPECT_EQ(read_file(dir.file("again.c")), list_of(expected)) << name;
    ++read;
  }
  // Without a least count, a directory with no .gpl files would pass with nothing checked.
  EXPECT_GT(read, 10) << "gimp-data ships some forty palettes";
}

// Indexed PNGs as ImageMagick writes them, of each bit depth, against ImageMagick's own reading
// of their colour maps; its truecolour and greyscale PNGs are refused with one line.
TEST(VornFormats, ReadsImageMagicksIndexedPngsOfEveryBitDepth) {
  if (identify.empty()) {
    GTEST_SKIP() << no_imagemagick;
  }
  // Two, four and sixteen colours are the most that 1, 2 and 4 bits can number, and 200 need 8, so
  // each row's colours fit the depth it asks for. The last row asks for no depth and expects 8.
  const struct {
    std::vector<std::string> convert;  // the arguments between the image and the file
    std::string image;
    int depth;
  } cases[] = {
      {{"+dither", "-colors", "2", "-define", "png:bit-depth=1"}, "rose:", 1},
      {{"+dither", "-colors", "4", "-define", "png:bit-depth=2"}, "rose:", 2},
      {{"+dither", "-colors", "16", "-define", "png:bit-depth=4"}, "rose:", 4},
      {{"+dither", "-colors", "200", "-define", "png:bit-depth=8"}, "rose:", 8},
      {{}, "logo:", 8},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    std::vector<std::string> command{convert_program(), c.image};
    command.insert(command.end(), c.convert.begin(), c.convert.end());
    command.push_back("PNG8:image.png");
    ASSERT_EQ(run_command(dir, command).exit_status, 0) << c.depth;
    const std::string png = read_file(dir.file("image.png"));
    // Keeps the reads of bytes 24 and 25 inside the file. IHDR's fields start at 16, after 8 bytes
    // of signature, 4 of length and 4 of type; width and height take 8 more, so the bit depth is
    // at 24 and the colour type at 25.
    ASSERT_GT(png.size(), 26U);
    EXPECT_EQ(static_cast<int>(png[24]), c.depth) << "IHDR's bit depth";
    EXPECT_EQ(static_cast<int>(png[25]), 3) << "IHDR's colour type: indexed";
    const colours expected = imagemagick_colours(dir, "image.png");
    ASSERT_FALSE(expected.empty());
    const tool_result result = run_vorn(dir, {"palette", "image.png", "image.c"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read_file(dir.file("image.c")), list_of(expected)) << c.image << " " << c.depth;
  }
  const struct {
    const char* type;
    const char* line;
  } refused[] = {
      {"TrueColor",
       "vorn: image.png: the PNG image is of colour type 2, not indexed-colour (3): "
       "it has no palette to read\n"},
      {"Grayscale",
       "vorn: image.png: the PNG image is of colour type 0, not indexed-colour (3): "
       "it has no palette to read\n"},
  };
  for (const auto& r : refused) {
    const scratch_dir dir;
    // The type's first letter picks the colour type to ask for, 2 for TrueColor and 0 for
    // Grayscale, so that the file has the type its expected line names.
    ASSERT_EQ(run_command(dir, {convert_program(), "rose:", "-type", r.type, "-define",
                                std::string("png:color-type=") + (r.type[0] == 'T' ? "2" : "0"),
                                "PNG:image.png"})
                  .exit_status,
              0);
    const tool_result result = run_vorn(dir, {"palette", "image.png", "image.c"});
    EXPECT_EQ(result.exit_status, 1) << r.type;
    EXPECT_EQ(result.err, with_platform_line_ends(r.line)) << r.type;
    EXPECT_FALSE(fs::exists(dir.file("image.c"))) << r.type;
  }
}

// A 6-bit classic palette out to a GIMP palette and back with --levels=6 gives its values back;
// a GIMP palette out and in gives its colours back.
TEST(VornFormats, RoundTripsThroughAGimpPalette) {
  const scratch_dir dir;
  std::string classic;
  colours levels;
  // An entry depends on i % 64 alone. Red climbs and blue falls through 0-63, and green takes the
  // same values in another order, since 5 and 64 have no common factor; so each channel meets each
  // level, three times over.
  for (int i = 0; i < 64 * 3; ++i) {
    const int red = i % 64;
    const int green = (i * 5 + 7) % 64;
    const int blue = 63 - i % 64;
    char line[32];
    static_cast<void>(std::snprintf(line, sizeof line, "%d %d %d\r\n", red, green, blue));
    classic += line;
    levels.push_back(entry_text(red, green, blue));
  }
  write_file(dir.file("vga.pal"), classic);
  ASSERT_EQ(run_vorn(dir, {"palette", "vga.pal", "classic.c"}).exit_status, 0);
  ASSERT_EQ(read_file(dir.file("classic.c")), list_of(levels));
  ASSERT_EQ(run_vorn(dir, {"palette", "--to=gpl", "vga.pal", "vga.gpl"}).exit_status, 0);
  const std::string gimp = read_file(dir.file("vga.gpl"));
  // The first entry is 0, 7, 63: 7 * 255 / 63 is 28.3, written as 28, and 63 becomes 255.
  EXPECT_EQ(gimp.rfind("GIMP Palette\nName: vga\nColumns: 16\n#\n  0  28 255\tIndex 0\n", 0), 0U)
      << gimp.substr(0, 80);
  // The levels survive because 8-bit steps are finer: 28 * 63 / 255 is 6.9, which rounds back to
  // 7. Rounding to 8 bits moves a value by at most a half, which is less than 0.13 of a level.
  const tool_result back = run_vorn(dir, {"palette", "--levels=6", "vga.gpl", "back.c"});
  EXPECT_EQ(back.exit_status, 0) << back.err;
  EXPECT_EQ(read_file(dir.file("back.c")), list_of(levels));
  // The picture of the GIMP palette with --levels=6 is that of the classic one, swatch for swatch.
  ASSERT_EQ(run_vorn(dir, {"preview", "vga.pal", "classic.svg"}).exit_status, 0);
  ASSERT_EQ(run_vorn(dir, {"preview", "--levels=6", "vga.gpl", "levels.svg"}).exit_status, 0);
  // Compares from the first <g> on, so what stands before it may differ between the two inputs. A
  // picture without <g> makes substr throw, which fails the test.
  const auto swatches = [](const std::string& svg) { return svg.substr(svg.find("<g>")); };
  EXPECT_EQ(swatches(read_file(dir.file("levels.svg"))),
            swatches(read_file(dir.file("classic.svg"))));
  // GIMP's own palette format in and out.
  write_file(dir.file("art.gpl"), "GIMP Palette\r\nName: art\r\n#\r\n1 2 3 a\r\n250 251 252\r\n");
  ASSERT_EQ(run_vorn(dir, {"palette", "--to=gpl", "art.gpl", "out.gpl"}).exit_status, 0);
  EXPECT_EQ(gimp_colours(read_file(dir.file("out.gpl"))),
            (colours{entry_text(1, 2, 3), entry_text(250, 251, 252)}));
}

// An 8-bit format's colours are drawn as they are, even when every value lies in 0-63; with
// --levels=6 as the levels the list holds. show draws them as preview does.
TEST(VornFormats, DrawsAnEightBitPalettesColoursAsTheyAre) {
  const scratch_dir dir;
  write_file(dir.file("dark.hex"), "#3f2000\n#010203\n");
  // With --levels=6, 63 * 63 / 255 is 15.6 and 32 * 63 / 255 is 7.9, so the levels are 16, 8, 0.
  // Drawn again, 16 * 255 / 63 is 64.8 and 8 * 255 / 63 is 32.4, which gives 65, 32, 0, or
  // #412000.
  const struct {
    std::vector<std::string> options;
    const char* fill;
    const char* title;
    const char* swatch;
  } cases[] = {
      {{}, "fill=\"#3f2000\"", "<title>0: 63, 32, 0 = #3f2000", "48;2;63;32;0m"},
      {{"--levels=6"}, "fill=\"#412000\"", "<title>0: 16, 8, 0 = #412000", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> preview{"preview"};
    preview.insert(preview.end(), c.options.begin(), c.options.end());
    preview.insert(preview.end(), {"dark.hex", "dark.svg"});
    ASSERT_EQ(run_vorn(dir, preview).exit_status, 0);
    const std::string svg = read_file(dir.file("dark.svg"));
    EXPECT_NE(svg.find(c.fill), std::string::npos) << svg;
    EXPECT_NE(svg.find(c.title), std::string::npos) << svg;
  }
  // 24-bit escapes show the colours exactly.
  const tool_result shown =
      run_tool(dir, vorn, {{"COLORTERM", "truecolor"}}, {"show", "--color=always", "dark.hex"});
  EXPECT_EQ(shown.exit_status, 0);
  // Just the first case has a swatch to look for: show takes no --levels, so the second leaves it
  // empty.
  EXPECT_NE(shown.out.find(cases[0].swatch), std::string::npos) << shown.out;
  // The classic format still takes the 6-bit reading from the same values.
  write_file(dir.file("dark.pal"), "63 32 0\r\n");
  const tool_result classic =
      run_tool(dir, vorn, {{"COLORTERM", "truecolor"}}, {"show", "--color=always", "dark.pal"});
  // Here the values are levels: 63 becomes 255, and 32 * 255 / 63 is 129.5, shown as 130.
  EXPECT_NE(classic.out.find("48;2;255;130;0m"), std::string::npos) << classic.out;
}

// The format is the name's end or --from, never the file's content.
TEST(VornFormats, TakesTheFormatFromTheNameOrFromAndNeverFromTheContent) {
  const scratch_dir dir;
  // Read as a classic palette, this text has four entries: the line JASC-PAL gives 0, 0, 0, and
  // the lone numbers 0100 and 1 land in blue as 100 and 1, with no octal reading.
  const std::string jasc = "JASC-PAL\r\n0100\r\n1\r\n255 128 0\r\n";
  write_file(dir.file("jasc.pal"), jasc);
  write_file(dir.file("classic.hex"), "1 2 3\r\n");
  const struct {
    std::vector<std::string> call;
    std::string list;
    const char* why;
  } cases[] = {
      {{"palette", "jasc.pal", "o.c"},
       palette_list({" 0, 0, 0,", " 0, 0, 100,", " 0, 0, 1,", " 255, 128, 0,"}),
       "a JASC file named .pal is a classic palette"},
      {{"palette", "--from=jasc", "jasc.pal", "o.c"},
       palette_list({" 255, 128, 0,"}),
       "--from=jasc reads it as JASC"},
      {{"palette", "--from=classic", "classic.hex", "o.c"},
       palette_list({" 1, 2, 3,"}),
       "--from=classic reads a classic palette whatever its name"},
      {{"palette", "--levels=8", "--from=jasc", "jasc.pal", "o.c"},
       palette_list({" 255, 128, 0,"}),
       "--levels=8 writes the values as they are"},
      {{"palette", "--from=hex", "--from=jasc", "jasc.pal", "o.c"},
       palette_list({" 255, 128, 0,"}),
       "the last --from counts"},
  };
  for (const auto& c : cases) {
    const tool_result result = run_vorn(dir, c.call);
    EXPECT_EQ(result.exit_status, 0) << c.why << result.err;
    EXPECT_EQ(read_file(dir.file("o.c")), c.list) << c.why;
  }
}

TEST(VornFormats, RefusesWrongFormatOptionsAsWrongCalls) {
  // Whether --levels=6 fits is judged from --from or the name, before the file is opened: a.pal
  // does not exist, yet the line is about the option, and --from=raw outweighs the ending of
  // a.gpl.
  const struct {
    std::vector<std::string> call;
    std::string line;
  } cases[] = {
      {{"palette", "--from=gimp", "a.gpl", "o.c"},
       "vorn: --from=gimp: FORMAT must be gpl, jasc, act, hex, png, raw or classic\n"},
      {{"show", "--from=", "a.gpl"},
       "vorn: --from=: FORMAT must be gpl, jasc, act, hex, png, raw or classic\n"},
      {{"palette", "--to=c", "a.gpl", "o.gpl"}, "vorn: --to=c: FORMAT must be gpl\n"},
      {{"palette", "--levels=5", "a.gpl", "o.c"},
       "vorn: --levels=5: LEVELS must be 6 (6-bit DAC levels) or 8 (the values as they are)\n"},
      {{"palette", "--levels=6", "a.pal", "o.c"},
       "vorn: --levels=6 takes a palette of 8-bit colours (gpl, jasc, act, hex or png); the "
       "classic format and raw bytes are written as they are\n"},
      {{"preview", "--levels=6", "--from=raw", "a.gpl", "o.svg"},
       "vorn: --levels=6 takes a palette of 8-bit colours (gpl, jasc, act, hex or png); the "
       "classic format and raw bytes are written as they are\n"},
      {{"preview", "--to=gpl", "a.gpl", "o.gpl"},
       "vorn: unknown option --to=gpl; put -- before a path that starts with -\n"},
      {{"show", "--levels=6", "a.gpl"},
       "vorn: unknown option --levels=6; put -- before a path that starts with -\n"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("a.gpl"), "GIMP Palette\n1 2 3\n");
    const tool_result result = run_vorn(dir, c.call);
    EXPECT_EQ(result.exit_status, 2) << c.line;
    // The usage text after the line is cut off, so the test does not depend on its wording.
    EXPECT_EQ(result.err.substr(0, result.err.find("usage:")), with_platform_line_ends(c.line));
    EXPECT_EQ(everything_in(dir), (std::set<std::string>{"a.gpl"})) << c.line;
  }
}

// Takes ints so that zero bytes can be given, which would end a string literal converted to
// std::string, and so that values over 127, such as 0xcb, need no cast at the call.
std::string bytes_of(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) {
    bytes += static_cast<char>(v);
  }
  return bytes;
}

// Each bad file: one line, exit 1, and no list, not even the one an earlier run left; preview
// and show say the same line.
TEST(VornFormats, RefusesEachBadFileWithOneLineAndNoOutput) {
  const std::string png_start = "\x89PNG\r\n\x1a\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string line;
  } cases[] = {
      {"p.gpl", "GIMP Palette\n1 2 3\n4 five 6\n",
       "p.gpl:3: error: the green value \"five\" is no decimal number\n"},
      {"p.gpl", "GIMP Palette\r\n1 2 256\r\n",
       "p.gpl:2: error: the blue value \"256\" is over 255\n"},
      {"p.gpl", "Name: p\n1 2 3\n",
       "p.gpl:1: error: a GIMP palette starts with the line \"GIMP "
       "Palette\"\n"},
      {"p.gpl", "GIMP Palette\n1 2\n",
       "p.gpl:2: error: the entry has no blue value: an entry is "
       "red, green and blue, from 0 to 255\n"},
      {"p.hex", "ff0000\nff000\n",
       "p.hex:2: error: \"ff000\" is no colour of six hex digits "
       "(RRGGBB, with or without a leading #)\n"},
      {"p.jasc", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n",
       "p.jasc:5: error: line 3 counts 3 colours, "
       "and the palette ends after 1\n"},
      {"p.jasc", "JASC\r\n0100\r\n3\r\n",
       "p.jasc:1: error: a JASC palette starts with the lines "
       "\"JASC-PAL\" and \"0100\"\n"},
      {"p.act", std::string(700, '\0'),
       "vorn: p.act: an Adobe colour table is 768 bytes, or 772 "
       "with its count of colours, and this file is 700 bytes\n"},
      {"p.png", png_start + bytes_of({0, 0, 0, 13}) + "IHDR" + std::string(13, '\0') + "bad!",
       "vorn: p.png: the PNG file's IHDR chunk fails its CRC check: the file is damaged\n"},
      {"p.png", png_start + bytes_of({0, 0, 0, 13,  'I', 'H', 'D', 'R',  0,    0,    0,    1,    0,
                                      0, 0, 1, 8,   3,   0,   0,   0,    0x28, 0xcb, 0x34, 0xbb, 0,
                                      0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82}),
       "vorn: p.png: the indexed-colour PNG image has no PLTE chunk\n"},
      {"p.raw", "\x01\x02\x03\x04",
       "vorn: p.raw: a raw palette is red, green and blue bytes, and "
       "this file's 4 bytes are no multiple of 3\n"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file(c.name), c.bytes);
    const std::string from = std::string("--from=") + (std::string(c.name).substr(2));
    for (const std::vector<std::string>& call : {
             std::vector<std::string>{"palette", from, c.name, "o.c"},
             std::vector<std::string>{"preview", from, c.name, "o.c"},
             std::vector<std::string>{"palette", "--to=gpl", from, c.name, "o.c"},
         }) {
      // Written again before each call, because the call before has to have removed it.
      write_file(dir.file("o.c"), "an old output");
      const tool_result result = run_vorn(dir, call);
      EXPECT_EQ(result.exit_status, 1) << c.line;
      EXPECT_EQ(result.err, with_platform_line_ends(c.line)) << call[0];
      // Just the input is left: the old output is gone, and no half-written file stays beside it.
      EXPECT_EQ(everything_in(dir), (std::set<std::string>{c.name})) << c.line;
    }
    const tool_result shown = run_vorn(dir, {"show", "--color=always", from, c.name});
    EXPECT_EQ(shown.exit_status, 1) << c.line;
    EXPECT_EQ(shown.err, with_platform_line_ends(c.line));
    EXPECT_EQ(shown.out, "") << "a coloured listing reads the whole file first";
  }
}

// A classic value with no 8-bit colour is refused for a GIMP palette, never clamped.
TEST(VornFormats, RefusesAClassicValueOutsideBytesForAGimpPalette) {
  const scratch_dir dir;
  write_file(dir.file("p.pal"), "1 2 3\r\n300 0 0\r\n0 0 -1\r\n");
  write_file(dir.file("p.gpl"), "an old output");
  const tool_result result = run_vorn(dir, {"palette", "--to=gpl", "p.pal", "p.gpl"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(
      result.err,
      with_platform_line_ends(
          "p.pal:2: error: the entry 300, 0, 0 has a value outside 0-255, which no 8-bit colour "
          "shows; a GIMP palette holds the colours that vorn preview draws, and this one would "
          "be clamped\n"));
  EXPECT_EQ(everything_in(dir), (std::set<std::string>{"p.pal"}));
}

// Every format's list compiles as strict C89 and holds the file's colours.
TEST(VornFormats, EveryFormatsListCompilesAsStrictC89) {
  if (!c_compiler_available()) {
    GTEST_SKIP() << "no C compiler that this build's tests can run";
  }
  // The table has 256 places of three bytes, 768 in all. The 2 after them is the count of colours,
  // so the list holds two entries and not 256; the first six zeros give way to those two colours
  // below.
  const std::string act = std::string(768, '\0') + bytes_of({0, 2, 0xff, 0xff});
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"p.gpl", "GIMP Palette\n255 128 0\n1 2 3\n"},
      {"p.jasc", "JASC-PAL\r\n0100\r\n2\r\n255 128 0\r\n1 2 3\r\n"},
      {"p.hex", "ff8000\n#010203\n"},
      {"p.raw", bytes_of({255, 128, 0, 1, 2, 3})},
      {"p.act", bytes_of({255, 128, 0, 1, 2, 3}) + act.substr(6)},
  };
  for (const auto& f : files) {
    const scratch_dir dir;
    write_file(dir.file(f.name), f.bytes);
    const std::string from = std::string("--from=") + (std::string(f.name).substr(2));
    ASSERT_EQ(run_vorn(dir, {"palette", from, f.name, "o.c"}).exit_status, 0) << f.name;
    // The list is the array's whole initializer and gives it its size, so a missing or extra value
    // shows in what the program prints. C89 allows the comma that the last entry leaves before the
    // closing brace.
    write_file(dir.file("main.c"),
               "#include <stdio.h>\n"
               "static const unsigned char palette[] =\n"
               "#include \"o.c\"\n"
               ";\n"
               "int main(void) {\n"
               "  unsigned i;\n"
               "  for (i = 0; i < sizeof palette; ++i) {\n"
               "    printf(\"%d \", palette[i]);\n"
               "  }\n"
               "  return 0;\n"
               "}\n");
    // o.c is not named as a unit: it is a bare initializer list, which compiles only where main.c
    // includes it.
    const tool_result run = compile_and_run_c89(dir, {"main.c"}, "palette_client");
    EXPECT_EQ(run.exit_status, 0) << f.name;
    EXPECT_EQ(run.out, "255 128 0 1 2 3 ") << f.name;
  }
}

}  // namespace
