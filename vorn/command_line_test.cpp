/*
 * Runs example command lines through parse_vorn_call and compares what comes back, field by field,
 * with tables of expected values. Each test loops over its rows and passes the arguments through
 * parse, which adds the program's name, then puts the texts in the result through shown so that a
 * null one can be compared too. The last test goes one step further: it gives each refused call to
 * print_wrong_call and compares the whole captured output. Rows share no state, so a new case is
 * one more row.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// Takes the list by value, so the name put in front does not change the caller's row. An empty
// list becomes argc 1 with "vorn" alone. No null follows the last argument, so the parser has to
// stop at argc. The array is gone when this returns: the call may point at the argument texts,
// which are string literals here, but not into the array.
vorn_call parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vorn");
  return parse_vorn_call(static_cast<int>(arguments.size()), arguments.data());
}

// Null becomes "(none)", as a std::string must not be built from a null pointer, and the result
// compares by content, not by address. A path really named "(none)" would look like a missing one,
// so no row uses that name.
std::string shown(const char* text) { return text != nullptr ? text : "(none)"; }

// Rows for wrong calls and for help expect null paths, no default epoch and hidden false, even
// where valid parts came first: `stamp --hidden` with no path gives hidden false, and `palette a
// ""` gives no input. A refused call thus carries nothing half-read that could be taken for a
// request.
TEST(ParseVornCall, Table) {
  const struct {
    // Without the program's name, which parse adds.
    std::vector<const char*> arguments;
    vorn_job job;
    // Null where the call has no input, as for each stamp row.
    const char* input;
    const char* output;
    bool hidden;
    const char* why;
    // Last and defaulted, so that only rows with an accepted COUNT spell it out. It is the text as
    // typed, not a number: "0004294967295" keeps its zeros, and its 13 digits show that a limit on
    // length alone would refuse a good COUNT. The refused values catch arithmetic that wraps:
    // 4294967296 would be 0 in 32 bits, 10000000000 would be 1410065408, and 18446744073709551617
    // would be 1 in 64 bits, each of which looks in range.
    const char* default_epoch = nullptr;
  } cases[] = {
      {{"palette", "sky.pal", "sky.c"}, vorn_job::palette, "sky.pal", "sky.c", false, "a palette"},
      {{"palette", "--", "-sky.pal", "-sky.c"},
       vorn_job::palette,
       "-sky.pal",
       "-sky.c",
       false,
       "paths after -- may start with -"},
      {{"stamp", "build.c"}, vorn_job::stamp, nullptr, "build.c", false, "a stamp"},
      {{"stamp", "--hidden", "gen/lib.c"}, vorn_job::stamp, nullptr, "gen/lib.c", true, "hidden"},
      {{"stamp", "gen/lib.c", "--hidden"},
       vorn_job::stamp,
       nullptr,
       "gen/lib.c",
       true,
       "an option after the path"},
      {{"stamp", "--", "--hidden"},
       vorn_job::stamp,
       nullptr,
       "--hidden",
       false,
       "a path named --hidden"},
      {{}, vorn_job::wrong_call, nullptr, nullptr, false, "no subcommand"},
      {{"palettes", "a", "b"}, vorn_job::wrong_call, nullptr, nullptr, false, "unknown subcommand"},
      {{"Palette", "a", "b"}, vorn_job::wrong_call, nullptr, nullptr, false, "spelled otherwise"},
      {{"palette"}, vorn_job::wrong_call, nullptr, nullptr, false, "no paths"},
      {{"palette", "a"}, vorn_job::wrong_call, nullptr, nullptr, false, "one path too few"},
      {{"palette", "a", "b", "c"}, vorn_job::wrong_call, nullptr, nullptr, false, "one too many"},
      {{"palette", "--hidden", "a", "b"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "--hidden is the stamp's"},
      {{"palette", "a", ""}, vorn_job::wrong_call, nullptr, nullptr, false, "an empty path"},
      {{"stamp"}, vorn_job::wrong_call, nullptr, nullptr, false, "a stamp with no path"},
      {{"stamp", "a", "b"}, vorn_job::wrong_call, nullptr, nullptr, false, "a stamp, two paths"},
      {{"stamp", "--hidden"}, vorn_job::wrong_call, nullptr, nullptr, false, "an option only"},
      {{"stamp", "--hide", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "an unknown option"},
      {{"stamp", "-", "a"}, vorn_job::wrong_call, nullptr, nullptr, false, "- is no path here"},
      {{"stamp", "-h", "a"}, vorn_job::help, nullptr, nullptr, false, "a subcommand's help"},
      {{"palette", "a", "b", "--help"},
       vorn_job::help,
       nullptr,
       nullptr,
       false,
       "help after the paths"},
      {{"palette", "--", "--help", "b"},
       vorn_job::palette,
       "--help",
       "b",
       false,
       "--help after -- is a path"},
      {{"stamp", "--fatal-warnings", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "--fatal-warnings is the palette's"},
      {{"stamp", "--default-epoch=", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "an empty COUNT"},
      {{"stamp", "--default-epoch=4294967296", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a COUNT past the clock's range"},
      {{"stamp", "--default-epoch=4294967295", "a"},
       vorn_job::stamp,
       nullptr,
       "a",
       false,
       "the last COUNT",
       "4294967295"},
      {{"stamp", "--default-epoch=0", "a"},
       vorn_job::stamp,
       nullptr,
       "a",
       false,
       "the first COUNT",
       "0"},
      {{"stamp", "--default-epoch=0004294967295", "a"},
       vorn_job::stamp,
       nullptr,
       "a",
       false,
       "leading zeros, as SOURCE_DATE_EPOCH has them",
       "0004294967295"},
      {{"stamp", "--default-epoch=10000000000", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a COUNT of eleven digits"},
      {{"stamp", "--default-epoch=18446744073709551617", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a COUNT past 64 bits, which would wrap"},
      {{"stamp", "--default-epoch=-1", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a negative COUNT"},
      {{"stamp", "--default-epoch=+1", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a COUNT with a sign"},
      {{"stamp", "--default-epoch= 1", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a space before COUNT"},
      {{"stamp", "--default-epoch=1 ", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a space after COUNT"},
      {{"stamp", "--default-epoch=0x10", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "a hexadecimal COUNT"},
      {{"stamp", "--default-epoch", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "the option without = and COUNT"},
      {{"palette", "--default-epoch=5", "a", "b"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "--default-epoch is the stamp's"},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; `why` tells
  // which row failed.
  for (const auto& c : cases) {
    const vorn_call call = parse(c.arguments);
    // Holds for the whole table: the one row that gives --fatal-warnings gives it to stamp, which
    // refuses it.
    EXPECT_EQ(call.fatal_warnings, false) << c.why;
    EXPECT_EQ(call.job, c.job) << c.why;
    EXPECT_EQ(shown(call.input), shown(c.input)) << c.why;
    EXPECT_EQ(shown(call.output), shown(c.output)) << c.why;
    EXPECT_EQ(call.hidden, c.hidden) << c.why;
    // Both sides go through shown, so a null that was expected and a null that came back match as
    // "(none)".
    EXPECT_EQ(shown(call.default_epoch), shown(c.default_epoch)) << c.why;
  }
}

// The option counts on either side of the paths, but after "--" the same text is the input path
// and the flag stays false.
TEST(ParseVornCall, FatalWarningsAreThePalettes) {
  const struct {
    std::vector<const char*> arguments;
    bool fatal_warnings;
    const char* input;
    const char* why;
  } cases[] = {
      {{"palette", "--fatal-warnings", "a.pal", "a.c"}, true, "a.pal", "before the paths"},
      {{"palette", "a.pal", "a.c", "--fatal-warnings"}, true, "a.pal", "after them"},
      {{"palette", "--", "--fatal-warnings", "a.c"}, false, "--fatal-warnings", "a path"},
      {{"palette", "a.pal", "a.c"}, false, "a.pal", "not given"},
  };
  for (const auto& c : cases) {
    const vorn_call call = parse(c.arguments);
    // Every row here is a good palette call, so the job is fixed and has no column; a row refused
    // by mistake fails here first.
    EXPECT_EQ(call.job, vorn_job::palette) << c.why;
    EXPECT_EQ(call.fatal_warnings, c.fatal_warnings) << c.why;
    // The expected input is never null in this table, so it needs no shown. A null from the parser
    // becomes "(none)" and fails the comparison instead of crashing the test.
    EXPECT_EQ(shown(call.input), c.input) << c.why;
  }
}

// preview takes palette's option and paths; show takes one palette and --color=WHEN, the last
// one given winning, as with other tools.
TEST(ParseVornCall, PreviewAndShow) {
  // Missing paths are written as "(none)" here, the text shown gives for null, because the loop
  // compares these columns with shown's result directly.
  const struct {
    std::vector<const char*> arguments;
    vorn_job job;
    const char* input;
    const char* output;
    bool fatal_warnings;
    // Automatic is also what is expected where no colour was asked for: in preview calls, in wrong
    // calls, and in `show -- --color=never`, where the option's text is a path.
    colour_choice colour;
  } cases[] = {
      {{"preview", "sky.pal", "sky.svg"},
       vorn_job::preview,
       "sky.pal",
       "sky.svg",
       false,
       colour_choice::automatic},
      {{"preview", "--fatal-warnings", "--", "-sky.pal", "sky.svg"},
       vorn_job::preview,
       "-sky.pal",
       "sky.svg",
       true,
       colour_choice::automatic},
      {{"show", "sky.pal"}, vorn_job::show, "sky.pal", "(none)", false, colour_choice::automatic},
      {{"show", "--color=always", "sky.pal"},
       vorn_job::show,
       "sky.pal",
       "(none)",
       false,
       colour_choice::always},
      {{"show", "--color=never", "--color=auto", "sky.pal"},
       vorn_job::show,
       "sky.pal",
       "(none)",
       false,
       colour_choice::automatic},
      {{"show", "sky.pal", "--color=never"},
       vorn_job::show,
       "sky.pal",
       "(none)",
       false,
       colour_choice::never},
      {{"show", "--", "--color=never"},
       vorn_job::show,
       "--color=never",
       "(none)",
       false,
       colour_choice::automatic},
      {{"show", "--color=", "sky.pal"},
       vorn_job::wrong_call,
       "(none)",
       "(none)",
       false,
       colour_choice::automatic},
      {{"show", "--color", "sky.pal"},
       vorn_job::show,
       "sky.pal",
       "(none)",
       false,
       colour_choice::always},
      {{"show", "--color=never", "--color", "sky.pal"},
       vorn_job::show,
       "sky.pal",
       "(none)",
       false,
       colour_choice::always},
      {{"show", "--colour", "sky.pal"},
       vorn_job::wrong_call,
       "(none)",
       "(none)",
       false,
       colour_choice::automatic},
      {{"preview", "--color=always", "a", "b"},
       vorn_job::wrong_call,
       "(none)",
       "(none)",
       false,
       colour_choice::automatic},
  };
  for (const auto& c : cases) {
    const vorn_call call = parse(c.arguments);
    // The table has no `why` column, so a row is labelled by its second argument, or by its first
    // if it has just one; a row with no arguments would read past the end. Labels can repeat: two
    // rows are labelled "--color=never", so look at the values in a failure too.
    const std::string why = c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0];
    EXPECT_EQ(call.job, c.job) << why;
    EXPECT_EQ(shown(call.input), c.input) << why;
    EXPECT_EQ(shown(call.output), c.output) << why;
    EXPECT_EQ(call.fatal_warnings, c.fatal_warnings) << why;
    // A bare --color counts as a later choice like any other: after --color=never it gives always,
    // just as --color=auto after it gives automatic.
    EXPECT_EQ(call.colour, c.colour) << why;
  }
}

// A wrong call says what is wrong, in one line before the usage line, with any byte of the
// argument that could forge a line escaped.
TEST(PrintWrongCall, SaysWhatIsWrong) {
  const struct {
    std::vector<const char*> arguments;
    const char* line;
  } cases[] = {
      {{}, "vorn: no subcommand; give palette, preview, show or stamp"},
      {{"convert", "a"}, "vorn: unknown subcommand convert; give palette, preview, show or stamp"},
      {{"conv\nert"}, "vorn: unknown subcommand conv\\nert; give palette, preview, show or stamp"},
      {{"palette", "a.pal"}, "vorn: palette takes INPUT and OUTPUT; got 1 argument"},
      {{"palette", "a", "b", "c"}, "vorn: palette takes INPUT and OUTPUT; got 3 arguments"},
      {{"stamp"}, "vorn: stamp takes OUTPUT; got 0 arguments"},
      {{"stamp", "a.c", "b.c"}, "vorn: stamp takes OUTPUT; got 2 arguments"},
      {{"palette", "-x", "a", "b"},
       "vorn: unknown option -x; put -- before a path that starts with -"},
      {{"stamp", "--hide\x1b[2J", "a"},
       "vorn: unknown option --hide\\x1b[2J; put -- before a path that starts with -"},
      {{"stamp", "--default-epoch=12x", "a"},
       "vorn: --default-epoch=12x: COUNT must be decimal digits with a value from 0 to "
       "4294967295"},
      {{"palette", "a", ""}, "vorn: an empty path names no file"},
      {{"preview", "a.pal"}, "vorn: preview takes INPUT and OUTPUT; got 1 argument"},
      {{"show", "a.pal", "b"}, "vorn: show takes INPUT; got 2 arguments"},
      {{"show", "--color=yes", "a.pal"}, "vorn: --color=yes: WHEN must be auto, always or never"},
      {{"show", "--fatal-warnings", "a.pal"},
       "vorn: unknown option --fatal-warnings; put -- before a path that starts with -"},
  };
  for (const auto& c : cases) {
    const vorn_call call = parse(c.arguments);
    // ASSERT, as print_wrong_call is meant for wrong calls alone: the test stops here rather than
    // print a call of another kind.
    ASSERT_EQ(call.job, vorn_job::wrong_call) << c.line;
    // Made anew for each row, so that the text compared below comes from this row's call only.
    test_support::captured_stream out;
    print_wrong_call(out.get(), call);
    // The whole output is compared, not searched, so an extra line, a missing newline or a changed
    // usage line fails as well.
    EXPECT_EQ(out.text(), std::string(c.line) + "\n" + vorn_usage_line) << c.line;
  }
}

}  // namespace
