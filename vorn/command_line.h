// What a vorn command line asks for: `vorn palette [--fatal-warnings] INPUT OUTPUT`,
// `vorn preview [--fatal-warnings] INPUT OUTPUT`, `vorn show [--color[=WHEN]] INPUT` or
// `vorn stamp [--hidden] [--default-epoch=COUNT] OUTPUT`.
#pragma once

#include <cstdio>

#include "palette_command.h"
#include "palette_formats.h"
#include "show_command.h"

// `help`: a subcommand's --help or -h, whose usage is to be printed (print_subcommand_help).
enum class vorn_job { palette, preview, show, stamp, help, wrong_call };

// What is wrong with a wrong call.
enum class call_problem {
  none,
  no_subcommand,
  unknown_subcommand,  // `culprit` is the subcommand
  unknown_option,      // `culprit` is the option
  bad_default_epoch,   // `culprit` is the --default-epoch=COUNT argument
  bad_color,           // `culprit` is the --color=WHEN argument
  bad_format,          // `culprit` is the --from=FORMAT or --to=FORMAT argument
  bad_levels,          // `culprit` is the --levels=LEVELS argument
  levels_of_no_depth,  // --levels=6 for a palette of no stated depth (classic or raw)
  empty_path,
  path_count,  // `path_count` paths were given
};

struct vorn_call {
  vorn_job job;
  const char* input;    // the palette, for vorn_job::palette, preview and show
  const char* output;   // for vorn_job::palette, preview and stamp
  bool fatal_warnings;  // --fatal-warnings, for vorn_job::palette and preview
  bool hidden;          // --hidden, for vorn_job::stamp
  // --default-epoch=COUNT, for vorn_job::stamp: the count to stamp when SOURCE_DATE_EPOCH is not
  // set; null when not given.
  const char* default_epoch;
  colour_choice colour;    // --color=WHEN, for vorn_job::show; --color alone is always
  const char* subcommand;  // for vorn_job::help
  // For vorn_job::wrong_call: what is wrong, with the argument or the count it is about.
  call_problem problem;
  const char* culprit;
  int path_count;
  // --from=FORMAT, else the format of the input's name, and --levels=6, for vorn_job::palette,
  // preview and show (--levels for the first two alone).
  palette_form form;
  palette_output to;  // --to=FORMAT, for vorn_job::palette
};

// The one line that a wrong call gets on standard error after the line that says what is wrong.
inline constexpr const char* vorn_usage_line =
    "usage: vorn palette [--fatal-warnings] INPUT OUTPUT | "
    "vorn preview [--fatal-warnings] INPUT OUTPUT | vorn show [--color[=auto|always|never]] INPUT "
    "| "
    "vorn stamp [--hidden] [--default-epoch=COUNT] OUTPUT\n";

// Reads the arguments after the program's name (--help and --version are answered before). An
// argument that starts with '-' is an option, up to a "--", after which every one is a path;
// --help or -h among a subcommand's options asks for its usage, whatever else is given. An
// unknown subcommand or option, an empty path, a COUNT that is no clock count (decimal digits,
// 0 to 4294967295), a WHEN that is none of auto, always and never, a FORMAT or LEVELS that names
// none, --levels=6 for a palette read in the classic format or as raw bytes, or too few or too
// many paths, is a wrong call.
vorn_call parse_vorn_call(int argc, const char* const* argv);

// Prints the usage of the subcommand of the help call `call`, on `out`.
void print_subcommand_help(std::FILE* out, const vorn_call& call);

// Prints what is wrong with the wrong call `call` ("vorn: palette takes INPUT and OUTPUT; got 1
// argument"), then the usage line, on `out`.
void print_wrong_call(std::FILE* out, const vorn_call& call);
