// vorn palette on real files in a fresh directory, in this process, with its calls made to fail
// one at a time and its palette edited while it is read.
#include "palette_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <system_error>

#include "failing_file_calls.h"
#include "palette_cases.h"
#include "palette_samples.h"
#include "process_number.h"
#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const char* const input = "palettes/sky.pal";
const char* const output = "gen/sky.c";
const std::string palette = "1 2 3\r\n$10 -1 70000\r\n";
const std::string list = "{\r\n 1, 2, 3,\r\n 16, -1, 4464,\r\n}\r\n";

using run_result = command_result;

// Runs the conversion in `dir` on `from` and `to`, named from there, with its messages caught.
run_result convert_in(const scratch_dir& dir, const file_calls& calls, const char* from = input,
                      const char* to = output, bool fatal_warnings = false) {
  return run_in(dir, [&](std::FILE* messages) {
    return convert_palette_file(calls, from, to, fatal_warnings, messages);
  });
}

// A directory with the palette in it, and an old output that a failed run must not leave.
struct palette_dir {
  scratch_dir dir;
  explicit palette_dir(const std::string& text = palette) {
    fs::create_directories(dir.file("palettes"));
    fs::create_directories(dir.file("gen"));
    write_file(dir.file(input), text);
    write_file(dir.file(output), "an old list\n");
  }
  std::set<std::string> made() const { return names_in(dir.file("gen")); }
};

const std::set<std::string> just_the_output = {"sky.c"};
const std::set<std::string> nothing = {};

TEST(ConvertPaletteFile, GivesPalconvsListForEveryPaletteOfTheTable) {
  for (const conversion_case& c : conversion_cases) {
    const palette_dir files(c.input);
    const run_result result = convert_in(files.dir, system_file_calls);
    EXPECT_EQ(result.exit_status, 0) << c.why;
    EXPECT_EQ(read_file(files.dir.file(output)), c.expected) << c.why;
    EXPECT_EQ(files.made(), just_the_output) << c.why;
    EXPECT_EQ(read_file(files.dir.file(input)), c.input) << c.why;
  }
}

const std::string lf_text =
    "an LF that follows no CR: lines end at CR, so what follows it reads as part of this line; "
    "give the file CR LF line ends (unix2dos), and where Git changed them, keep palettes byte for "
    "byte with \"*.pal -text\" in .gitattributes\n";
const std::string bom_text =
    "the file starts with a UTF-8 byte order mark (EF BB BF), which makes the first value 0; "
    "save it without one\n";

// Warnings as compilers write them, so that editors and CI annotations find the line: under the
// palette's name as given, the byte order mark at line 1, the LF at its own line.
TEST(ConvertPaletteFile, WarnsUnderThePalettesNameAsGiven) {
  const struct {
    std::string palette;
    const char* name;
    std::string messages;
  } cases[] = {
      {"1 2 3\n4 5 6\n", input, input + std::string(":1: warning: ") + lf_text},
      {"1 2 3\r\n4 5 6\r\n7 8 9\n", input, input + std::string(":3: warning: ") + lf_text},
      {"\xEF\xBB\xBF"
       "1 2 3\r\n4 5 6\n",
       "./palettes/../palettes/sky.pal",
       "./palettes/../palettes/sky.pal:1: warning: " + bom_text +
           "./palettes/../palettes/sky.pal:2: warning: " + lf_text},
      {palette, input, ""},
  };
  for (const auto& c : cases) {
    const palette_dir files(c.palette);
    const run_result result = convert_in(files.dir, system_file_calls, c.name);
    EXPECT_EQ(result.exit_status, 0) << c.name;
    EXPECT_EQ(result.messages, c.messages) << c.name;
    EXPECT_TRUE(fs::exists(files.dir.file(output))) << c.name;
  }
}

// With fatal warnings, a palette that warns fails the run: each warning shown as an error, no
// list left, not even the old one, and the palette kept; one that does not warn converts.
TEST(ConvertPaletteFile, FatalWarningsFailTheRunAndLeaveNoList) {
  const struct {
    std::string palette;
    std::string messages;
    const char* why;
  } cases[] = {
      {"1 2 3\n4 5 6\n", input + std::string(":1: error: ") + lf_text, "LF lines"},
      {"\xEF\xBB\xBF"
       "1 2 3\r\n",
       input + std::string(":1: error: ") + bom_text, "a byte order mark"},
  };
  for (const auto& c : cases) {
    const palette_dir files(c.palette);
    const run_result result = convert_in(files.dir, system_file_calls, input, output, true);
    EXPECT_EQ(result.exit_status, 1) << c.why;
    EXPECT_EQ(result.messages, c.messages) << c.why;
    EXPECT_EQ(files.made(), nothing) << c.why;
    EXPECT_EQ(read_file(files.dir.file(input)), c.palette) << c.why;
  }
  const palette_dir files;
  const run_result result = convert_in(files.dir, system_file_calls, input, output, true);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.messages, "");
  EXPECT_EQ(read_file(files.dir.file(output)), list);
}

// `line` with "{new}" standing for the first new version's name of the output.
std::string expected_line(std::string line) {
  const std::string placeholder = "{new}";
  const std::string::size_type at = line.find(placeholder);
  if (at != std::string::npos) {
    line.replace(at, placeholder.size(),
                 std::string(output) + ".vorn-" + std::to_string(this_process()) + "-0");
  }
  return line;
}

enum class output_kind { same_name, hard_link, symbolic_link, other_file };

// Makes `name` another name of the palette; false when this system cannot.
bool link_to_palette(const scratch_dir& dir, output_kind kind, const char* name) {
  std::error_code error;
  if (kind == output_kind::hard_link) {
    fs::create_hard_link(dir.file(input), dir.file(name), error);
  } else if (kind == output_kind::symbolic_link) {
    fs::create_symlink("../palettes/sky.pal", dir.file(name), error);
  }
  if (error) {
    std::cout << "skipped: this system cannot make the link: " << error.message() << '\n';
  }
  return !error;
}

// A name that leads to no file, as a dangling symbolic link or a loop of them does, names no
// palette: as the palette, it cannot be opened, and no list is left, not even the old one; as
// the list, it is no palette either, and the list takes the link's place.
TEST(ConvertPaletteFile, ALinkThatLeadsNowhereNamesNoFile) {
  const struct {
    const char* link;
    const char* target;
    bool as_palette;
    int error;  // the open's, for a palette
  } cases[] = {
      {"palettes/dangling.pal", "missing.pal", true, ENOENT},
      {"palettes/loop.pal", "loop.pal", true, ELOOP},
      {"gen/dangling.c", "missing.c", false, 0},
      {"gen/loop.c", "loop.c", false, 0},
  };
  for (const auto& c : cases) {
    const palette_dir files;
    std::error_code error;
    fs::create_symlink(c.target, files.dir.file(c.link), error);
    if (error) {
      GTEST_SKIP() << "this system cannot make the link: " << error.message();
    }
    const std::string why = std::string(c.link) + " -> " + c.target;
    if (c.as_palette) {
      const run_result result = convert_in(files.dir, system_file_calls, c.link, output);
      EXPECT_EQ(result.exit_status, 1) << why;
#ifdef _WIN32
      // Windows' C runtime has no words for ELOOP: vorn gives its own.
      const std::string reason = c.error == ELOOP
                                     ? "a loop of symbolic links, or too long a chain of them"
                                     : std::strerror(c.error);
#else
      const std::string reason = std::strerror(c.error);
#endif
      EXPECT_EQ(result.messages, std::string("vorn: cannot open ") + c.link + ": " + reason + "\n")
          << why;
      EXPECT_EQ(files.made(), nothing) << why;
    } else {
      const run_result result = convert_in(files.dir, system_file_calls, input, c.link);
      EXPECT_EQ(result.exit_status, 0) << why << ": " << result.messages;
      EXPECT_FALSE(fs::is_symlink(files.dir.file(c.link))) << why;
      EXPECT_EQ(read_file(files.dir.file(c.link)), list) << why;
      EXPECT_EQ(files.made(),
                (std::set<std::string>{"sky.c", fs::path(c.link).filename().string()}))
          << why;
    }
  }
}

// Each failure is one line that says what could not be done to which file and why. A run that
// cannot tell whether the list is the palette keeps both; every other failure leaves no list,
// neither old nor part of a new one, so that a build converts the palette again. The palette is
// kept in every case.
TEST(ConvertPaletteFile, EveryFailureIsOneLineAndLeavesNoList) {
  const struct {
    call_fault fault;
    std::string line;
    const std::set<std::string>& left;
  } cases[] = {
      {{file_call::open_input, ENOENT, 1}, "vorn: cannot open palettes/sky.pal", nothing},
      {{file_call::open_input, EACCES, 1}, "vorn: cannot open palettes/sky.pal", nothing},
      {{file_call::state_of_open_file, EIO, 1},
       "vorn: cannot tell whether gen/sky.c is palettes/sky.pal, so both are left unchanged",
       just_the_output},
      {{file_call::state_of_name, EACCES, 1},
       "vorn: cannot tell whether gen/sky.c is palettes/sky.pal, so both are left unchanged",
       just_the_output},
      {{file_call::create_new, EACCES, 1}, "vorn: cannot create {new}", nothing},
      {{file_call::create_new, ENOSPC, 1}, "vorn: cannot create {new}", nothing},
      {{file_call::read, EIO, 1}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::read, EIO, 3}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::write, ENOSPC, 1}, "vorn: cannot write {new}", nothing},
      {{file_call::write, EFBIG, 2}, "vorn: cannot write {new}", nothing},
      {{file_call::close, EIO, 1}, "vorn: cannot read palettes/sky.pal", nothing},
      {{file_call::close, ENOSPC, 2}, "vorn: cannot close {new}", nothing},
      {{file_call::rename, EACCES, 1}, "vorn: cannot rename {new} to gen/sky.c", nothing},
      {{file_call::rename, EXDEV, 1}, "vorn: cannot rename {new} to gen/sky.c", nothing},
  };
  // Several blocks each way, so that a later read or write can fail too; and LF lines, of which
  // a failed run must not warn: its one line is all it prints.
  const std::string large = many_palette_lines(60000) + "1 2 3\n4 5 6\n";
  for (const auto& c : cases) {
    const std::string why = call_name(c.fault.call) + std::string(" #") +
                            std::to_string(c.fault.nth) + ": " + std::strerror(c.fault.error);
    for (const bool fatal_warnings : {false, true}) {
      // With fatal warnings the run ends at its warning, before the new version is finished.
      const bool finishing = c.fault.call == file_call::rename ||
                             (c.fault.call == file_call::close && c.fault.nth == 2);
      if (fatal_warnings && finishing) {
        continue;
      }
      const palette_dir files(large);
      const int descriptors = open_descriptors();
      const run_result result =
          convert_in(files.dir, calls_failing(c.fault), input, output, fatal_warnings);
      EXPECT_EQ(result.exit_status, 1) << why;
      EXPECT_EQ(result.messages, expected_line(c.line) + ": " + std::strerror(c.fault.error) + "\n")
          << why;
      EXPECT_EQ(files.made(), c.left) << why;
      EXPECT_EQ(read_file(files.dir.file(input)), large) << why;
      EXPECT_EQ(open_descriptors(), descriptors) << why << ": a file left open";
    }
  }
}

// A run never writes nor removes its palette, whatever fails and wherever the list would go:
// the palette's own name, another name of it, or another file.
TEST(ConvertPaletteFile, NoFailureTouchesThePalette) {
  constexpr file_call every_call[] = {
      file_call::open_input,    file_call::create_new,     file_call::read,
      file_call::write,         file_call::close,          file_call::rename,
      file_call::remove,        file_call::make_directory, file_call::state_of_open_file,
      file_call::state_of_name,
  };
  // A lookup that says a name leads nowhere is believed, so that fault is not planted in it.
  constexpr int errors[] = {EIO, EACCES, ENOENT};
  for (const output_kind kind :
       {output_kind::same_name, output_kind::hard_link, output_kind::other_file}) {
    for (const file_call call : every_call) {
      for (const int error : errors) {
        if (error == ENOENT && call == file_call::state_of_name) {
          continue;
        }
        for (int nth = 1; nth <= 3; ++nth) {
          const std::string why = std::string(call_name(call)) + " #" + std::to_string(nth) + ": " +
                                  std::strerror(error) + ", list " +
                                  std::to_string(static_cast<int>(kind));
          const palette_dir files;
          const char* to = output;
          if (kind == output_kind::same_name) {
            to = input;
          } else if (kind == output_kind::hard_link) {
            fs::remove(files.dir.file(output));
            if (!link_to_palette(files.dir, kind, output)) {
              return;
            }
          }
          static_cast<void>(convert_in(files.dir, calls_failing({call, error, nth}), input, to));
          EXPECT_EQ(read_file(files.dir.file(input)), palette) << why;
        }
      }
    }
  }
}

// What the test's read does to the palette once it has read its first block.
void (*edit_palette)() = nullptr;

int read_then_edit(void* file, char* buffer, std::size_t capacity, std::size_t* count) {
  const int error = system_file_calls.read(file, buffer, capacity, count);
  if (edit_palette != nullptr) {
    edit_palette();
    edit_palette = nullptr;
  }
  return error;
}

// An edit while the palette is read could give a list of no version of it: the run fails.
TEST(ConvertPaletteFile, APaletteEditedWhileItIsReadFailsTheRun) {
  const struct {
    void (*edit)();
    bool open_file_replaceable;  // an edit that Windows refuses while the palette is open
    const char* why;
  } cases[] = {
      {[] { append_file(input, "7 8 9\r\n"); }, false, "a line appended"},
      {[] {
         write_file("palettes/new.pal", std::string(palette.size(), '1'));
         fs::rename("palettes/new.pal", input);
       },
       true, "replaced by another file of its size"},
      {[] {
         const auto written = fs::last_write_time(input);
         write_file(input, std::string(palette.size(), '2'));
         fs::last_write_time(input, written + std::chrono::seconds(1));
       },
       false, "rewritten in place, its size kept"},
      {[] {
         const auto written = fs::last_write_time(input);
         write_file(input, std::string(palette.size(), '3'));
         fs::last_write_time(input, written);
       },
       false, "rewritten in place, its size kept and its time put back"},
      {[] { fs::remove(input); }, true, "removed"},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    if (c.open_file_replaceable) {
      std::cout << "skipped: Windows replaces or removes no open file: " << c.why << '\n';
      continue;
    }
#endif
    const palette_dir files;
    file_calls calls = system_file_calls;
    calls.read = read_then_edit;
    edit_palette = c.edit;
    const run_result result = convert_in(files.dir, calls);
    EXPECT_EQ(result.exit_status, 1) << c.why;
    EXPECT_EQ(result.messages, std::string("vorn: ") + input +
                                   ": changed while it was converted; convert it again\n")
        << c.why;
    EXPECT_EQ(files.made(), nothing) << c.why;
  }
}

// A pipe or a device changes its times as it is read, which says nothing of its bytes.
TEST(ConvertPaletteFile, OnlyARegularPaletteIsCheckedForEdits) {
  const palette_dir files;
  file_calls calls = system_file_calls;
  calls.state_of_open_file = [](std::FILE*, file_state* state) {
    *state = {1, 2, 0, 0, 0, false};
    return 0;
  };
  // The pipe's times have moved on by the end; the list is no file yet.
  calls.state_of_name = [](const char* path, file_state* state) {
    if (std::strcmp(path, output) == 0) {
      return ENOENT;
    }
    *state = {1, 2, 0, 1, 1, false};
    return 0;
  };
  const run_result result = convert_in(files.dir, calls);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(read_file(files.dir.file(output)), list);
}

// The list written over the palette would lose it: refused, whether or not the palette can be
// opened this time, with both left as they are.
TEST(ConvertPaletteFile, RefusesAListThatIsThePalette) {
  const struct {
    output_kind kind;
    const char* name;
    int open_error;
  } cases[] = {
      {output_kind::same_name, input, 0},
      {output_kind::same_name, "./palettes/sky.pal", 0},
      {output_kind::hard_link, "gen/sky.c", 0},
      {output_kind::symbolic_link, "gen/sky.c", 0},
      {output_kind::hard_link, "gen/sky.c", EACCES},
      {output_kind::symbolic_link, "gen/sky.c", EACCES},
  };
  for (const auto& c : cases) {
    const palette_dir files;
    fs::remove(files.dir.file(output));
    if (!link_to_palette(files.dir, c.kind, c.name)) {
      continue;
    }
    const run_result result = convert_in(
        files.dir, calls_failing({file_call::open_input, c.open_error, 1}), input, c.name);
    EXPECT_EQ(result.exit_status, 1) << c.name;
    EXPECT_EQ(result.messages, std::string("vorn: ") + c.name + ": is the same file as " + input +
                                   "; left unchanged\n")
        << c.name;
    EXPECT_EQ(read_file(files.dir.file(input)), palette) << c.name;
    EXPECT_EQ(calls_made(file_call::create_new), 0) << c.name;
  }
}

// `count` classic lines of 6-bit levels, several blocks of them.
std::string six_bit_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += std::to_string(i % 64);
    lines += " 7 63\r\n";
  }
  return lines;
}

// A palette of another format, or a GIMP palette written of any, fails as the list does: one
// line, no output, nothing left open, whichever call fails; and an edit while it is read fails
// the run. The classic palette read for a GIMP palette is read twice, so its second reading's
// calls fail too.
TEST(ConvertPaletteAs, EveryFailureIsOneLineAndLeavesNoOutput) {
  const struct {
    palette_form form;
    palette_output to;
    std::string palette;
    const char* why;
    const char* changed;  // the line of an edit while the palette is read
  } runs[] = {
      {{palette_format::gpl, false},
       palette_output::list,
       "GIMP Palette\n" + std::string(200000, '#') + "\n1 2 3\n",
       "a GIMP palette's list",
       "changed while it was converted; convert it again"},
      {{palette_format::gpl, true},
       palette_output::gimp_palette,
       "GIMP Palette\n1 2 3\n",
       "a GIMP palette with levels, written as one",
       "changed while it was converted; convert it again"},
      {classic_form, palette_output::gimp_palette, six_bit_lines(60000),
       "a classic palette's GIMP palette", "changed while it was read; run the command again"},
  };
  const struct {
    call_fault fault;
    const char* line;
  } cases[] = {
      {{file_call::open_input, ENOENT, 1}, "vorn: cannot open palettes/sky.pal"},
      {{file_call::read, EIO, 1}, "vorn: cannot read palettes/sky.pal"},
      {{file_call::read, EIO, 2}, "vorn: cannot read palettes/sky.pal"},
      {{file_call::close, EIO, 1}, "vorn: cannot read palettes/sky.pal"},
      {{file_call::create_new, ENOSPC, 1}, "vorn: cannot create {new}"},
      {{file_call::write, ENOSPC, 1}, "vorn: cannot write {new}"},
      {{file_call::rename, EACCES, 1}, "vorn: cannot rename {new} to gen/sky.c"},
  };
  for (const auto& r : runs) {
    for (const auto& c : cases) {
      const std::string why =
          std::string(r.why) + ", " + call_name(c.fault.call) + " #" + std::to_string(c.fault.nth);
      const palette_dir files(r.palette);
      const int descriptors = open_descriptors();
      const run_result result = run_in(files.dir, [&](std::FILE* messages) {
        return convert_palette_as(calls_failing(c.fault), input, output, r.form, r.to, false,
                                  messages);
      });
      EXPECT_EQ(result.exit_status, 1) << why;
      EXPECT_EQ(result.messages, expected_line(c.line) + ": " + std::strerror(c.fault.error) + "\n")
          << why;
      EXPECT_EQ(files.made(), nothing) << why;
      EXPECT_EQ(open_descriptors(), descriptors) << why << ": a file left open";
    }
    const palette_dir files(r.palette);
    file_calls calls = system_file_calls;
    calls.read = read_then_edit;
    edit_palette = [] { append_file(input, "7 8 9\r\n"); };
    const run_result result = run_in(files.dir, [&](std::FILE* messages) {
      return convert_palette_as(calls, input, output, r.form, r.to, false, messages);
    });
    EXPECT_EQ(result.exit_status, 1) << r.why;
    EXPECT_EQ(result.messages, std::string("vorn: ") + input + ": " + r.changed + "\n") << r.why;
    EXPECT_EQ(files.made(), nothing) << r.why;
  }
}

// A classic palette's warnings come with its GIMP palette, and under --fatal-warnings fail it.
TEST(ConvertPaletteAs, AClassicPalettesWarningsHoldForAGimpPalette) {
  const std::string lf_lines = "1 2 3\n4 5 6\n";
  for (const bool fatal : {false, true}) {
    const palette_dir files(lf_lines);
    const run_result result = run_in(files.dir, [&](std::FILE* messages) {
      return convert_palette_as(system_file_calls, input, output, classic_form,
                                palette_output::gimp_palette, fatal, messages);
    });
    EXPECT_EQ(result.exit_status, fatal ? 1 : 0);
    EXPECT_EQ(result.messages.rfind(std::string(input) + (fatal ? ":1: error: " : ":1: warning: ") +
                                        "an LF that follows no CR",
                                    0),
              0U)
        << result.messages;
    EXPECT_EQ(files.made(), fatal ? nothing : just_the_output);
    if (!fatal) {
      EXPECT_EQ(read_file(files.dir.file(output)),
                "GIMP Palette\nName: sky\nColumns: 16\n#\n  4   8   0\tIndex 0\n")
          << "1 2 0, 6-bit levels";
    }
  }
}

}  // namespace
