// vorn preview on real files in a fresh directory, in this process: the picture made whole or not
// at all, each failure one line, the palette never touched, and an edit between the two readings
// found.
#include "preview_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "failing_file_calls.h"
#include "palette_samples.h"
#include "process_number.h"
#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const char* const input = "palettes/sky.pal";
const char* const output = "gen/sky.svg";
const std::string palette = "0 0 0\r\n63 0 0\r\n0 32 63\r\n";

using run_result = command_result;

run_result preview_in(const scratch_dir& dir, const file_calls& calls, const char* from = input,
                      const char* to = output, bool fatal_warnings = false) {
  return run_in(dir, [&](std::FILE* messages) {
    return preview_palette_file(calls, from, to, fatal_warnings, messages);
  });
}

// A directory with the palette in it, and an old picture that a failed run must not leave.
struct palette_dir {
  scratch_dir dir;
  explicit palette_dir(const std::string& text = palette) {
    fs::create_directories(dir.file("palettes"));
    fs::create_directories(dir.file("gen"));
    write_file(dir.file(input), text);
    write_file(dir.file(output), "an old picture\n");
  }
  std::set<std::string> made() const { return names_in(dir.file("gen")); }
};

const std::set<std::string> just_the_output = {"sky.svg"};
const std::set<std::string> nothing = {};

std::string expected_line(std::string line) {
  const std::string placeholder = "{new}";
  const std::string::size_type at = line.find(placeholder);
  if (at != std::string::npos) {
    line.replace(at, placeholder.size(),
                 std::string(output) + ".vorn-" + std::to_string(this_process()) + "-0");
  }
  return line;
}

TEST(PreviewPaletteFile, WritesThePictureNamedByThePalettesLastName) {
  const palette_dir files;
  const run_result result = preview_in(files.dir, system_file_calls);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.messages, "");
  EXPECT_EQ(files.made(), just_the_output);
  const std::string svg = read_file(files.dir.file(output));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0U);
  EXPECT_NE(svg.find("<title>sky.pal</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("fill=\"#000000\"/>"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ff0000\"/>"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#0082ff\"/>"), std::string::npos);
  EXPECT_EQ(read_file(files.dir.file(input)), palette);
}

// Warnings as vorn palette gives them, after a picture made that states them; as errors, with no
// picture left, under --fatal-warnings: a byte order mark as an LF.
TEST(PreviewPaletteFile, WarnsAsPaletteDoes) {
  const struct {
    std::string palette;
    std::string line;      // the message, "%s" for its kind
    std::string pictured;  // the line under the picture's heading
  } cases[] = {
      {"1 2 3\r\n4 5 6\n",
       std::string(input) +
           ":2: %s: an LF that follows no CR: lines end at CR, so what follows it reads as part "
           "of this line; give the file CR LF line ends (unix2dos), and where Git changed them, "
           "keep palettes byte for byte with \"*.pal -text\" in .gitattributes\n",
       ">warning: line 2: an LF that follows no CR, so what follows it is drawn as part of that "
       "line</text>"},
      {"\xEF\xBB\xBF"
       "1 2 3\r\n",
       std::string(input) +
           ":1: %s: the file starts with a UTF-8 byte order mark (EF BB BF), which makes the "
           "first value 0; save it without one\n",
       ">warning: the file starts with a UTF-8 byte order mark, which makes the first value "
       "0</text>"},
  };
  for (const auto& c : cases) {
    for (const bool fatal : {false, true}) {
      const palette_dir files(c.palette);
      const run_result result = preview_in(files.dir, system_file_calls, input, output, fatal);
      std::string expected = c.line;
      expected.replace(expected.find("%s"), 2, fatal ? "error" : "warning");
      EXPECT_EQ(result.exit_status, fatal ? 1 : 0) << c.line;
      EXPECT_EQ(result.messages, expected);
      EXPECT_EQ(files.made(), fatal ? nothing : just_the_output) << c.line;
      if (!fatal) {
        EXPECT_NE(read_file(files.dir.file(output)).find(c.pictured), std::string::npos)
            << read_file(files.dir.file(output));
      }
    }
  }
}

TEST(PreviewPaletteFile, EveryFailureIsOneLineAndLeavesNoPicture) {
  const struct {
    call_fault fault;
    std::string line;
    const std::set<std::string>& left;
  } cases[] = {
      {{file_call::open_input, ENOENT, 1}, "vorn: cannot open palettes/sky.pal", nothing},
      {{file_call::open_input, EACCES, 2}, "vorn: cannot open palettes/sky.pal", nothing},
      {{file_call::state_of_open_file, EIO, 1},
       "vorn: cannot tell whether gen/sky.svg is palettes/sky.pal, so both are left unchanged",
       just_the_output},
      {{file_call::state_of_open_file, EIO, 2}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::create_new, EACCES, 1}, "vorn: cannot create {new}", nothing},
      {{file_call::read, EIO, 1}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::read, EIO, 6}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::write, ENOSPC, 1}, "vorn: cannot write {new}", nothing},
      {{file_call::write, EFBIG, 3}, "vorn: cannot write {new}", nothing},
      {{file_call::close, EIO, 1}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::close, EIO, 2}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::close, ENOSPC, 3}, "vorn: cannot close {new}", nothing},
      {{file_call::rename, EXDEV, 1}, "vorn: cannot rename {new} to gen/sky.svg", nothing},
  };
  // Several blocks each way, and LF lines, of which a failed run must not warn.
  const std::string large = many_palette_lines(20000) + "1 2 3\n";
  for (const auto& c : cases) {
    const std::string why = call_name(c.fault.call) + std::string(" #") +
                            std::to_string(c.fault.nth) + ": " + std::strerror(c.fault.error);
    const palette_dir files(large);
    const int descriptors = open_descriptors();
    const run_result result = preview_in(files.dir, calls_failing(c.fault));
    EXPECT_EQ(result.exit_status, 1) << why;
    EXPECT_EQ(result.messages, expected_line(c.line) + ": " + std::strerror(c.fault.error) + "\n")
        << why;
    EXPECT_EQ(files.made(), c.left) << why;
    EXPECT_EQ(read_file(files.dir.file(input)), large) << why;
    EXPECT_EQ(open_descriptors(), descriptors) << why << ": a file left open";
  }
}

TEST(PreviewPaletteFile, RefusesAPictureThatIsThePalette) {
  const palette_dir files;
  const run_result same = preview_in(files.dir, system_file_calls, input, input);
  EXPECT_EQ(same.exit_status, 1);
  EXPECT_EQ(same.messages,
            "vorn: palettes/sky.pal: is the same file as palettes/sky.pal; left unchanged\n");
  fs::remove(files.dir.file(output));
  std::error_code error;
  fs::create_hard_link(files.dir.file(input), files.dir.file(output), error);
  if (!error) {
    const run_result linked = preview_in(files.dir, system_file_calls);
    EXPECT_EQ(linked.exit_status, 1);
    EXPECT_EQ(linked.messages,
              "vorn: gen/sky.svg: is the same file as palettes/sky.pal; left unchanged\n");
  }
  EXPECT_EQ(read_file(files.dir.file(input)), palette);
}

#ifndef _WIN32
// A device gives other bytes, or none, when it is read again: it is refused before any picture.
TEST(PreviewPaletteFile, RefusesAPaletteThatIsNoRegularFile) {
  const palette_dir files;
  const run_result result = preview_in(files.dir, system_file_calls, "/dev/null");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.messages,
            "vorn: /dev/null: is no regular file, and this command reads a palette twice (once "
            "for its range of values, once to draw it); save it to a file first\n");
  EXPECT_EQ(files.made(), nothing);
}
#endif

int (*plain_read)(void*, char*, std::size_t, std::size_t*) = nullptr;
int reads_seen = 0;

// Appends a line to the palette after the first reading's first block.
int read_then_append(void* file, char* buffer, std::size_t capacity, std::size_t* count) {
  const int error = plain_read(file, buffer, capacity, count);
  if (++reads_seen == 1) {
    append_file(input, "7 8 9\r\n");
  }
  return error;
}

TEST(PreviewPaletteFile, APaletteEditedBetweenItsReadingsFailsTheRun) {
  const palette_dir files;
  file_calls calls = system_file_calls;
  plain_read = calls.read;
  reads_seen = 0;
  calls.read = read_then_append;
  const run_result result = preview_in(files.dir, calls);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.messages,
            "vorn: palettes/sky.pal: changed while it was read; run the command again\n");
  EXPECT_EQ(files.made(), nothing);
}

// The name after the last separator: on Windows a backslash and a drive's colon are separators
// too, so a drive-relative path names its palette as any other; elsewhere both are in names.
TEST(PaletteNameOf, IsTheLastPartOfThePath) {
#ifdef _WIN32
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  const struct {
    const char* path;
    const char* name;
    const char* on_windows;
  } cases[] = {
      {"sky.pal", "sky.pal", "sky.pal"},
      {"a/b/sky.pal", "sky.pal", "sky.pal"},
      {"/abs/sky.pal", "sky.pal", "sky.pal"},
      {"dir/", "", ""},
      {"C:sky.pal", "C:sky.pal", "sky.pal"},
      {"C:\\pal\\sky.pal", "C:\\pal\\sky.pal", "sky.pal"},
      {"D:a/b\\sky.pal", "b\\sky.pal", "sky.pal"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(palette_name_of(c.path), windows ? c.on_windows : c.name) << c.path;
  }
}

// The picture's title is the palette's name as palette_name_of gives it, wherever it is run.
TEST(PreviewPaletteFile, ThePicturesTitleIsThePalettesName) {
  const palette_dir files;
  write_file(files.dir.file("sky.pal"), palette);
#ifdef _WIN32
  // A drive-relative path: the run's current directory, on the files' drive, holds the palette.
  const std::string from = files.dir.work().root_name().string() + "sky.pal";
#else
  const std::string from = "./sky.pal";
#endif
  const run_result result = preview_in(files.dir, system_file_calls, from.c_str(), output);
  EXPECT_EQ(result.exit_status, 0) << result.messages;
  const std::string svg = read_file(files.dir.file(output));
  EXPECT_NE(svg.find("<title>sky.pal</title>\n<desc>The 3 entries of sky.pal as"),
            std::string::npos)
      << svg.substr(0, 400);
  EXPECT_NE(svg.find(">sky.pal: 3 entries</text>"), std::string::npos);
}

}  // namespace
