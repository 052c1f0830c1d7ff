// vorn: the palette converter and the build stamp as one command that takes its files as paths,
// and a palette's picture and listing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "clock_override.h"
#include "command_line.h"
#include "file_calls.h"
#include "interrupts.h"
#include "palette_command.h"
#include "preview_command.h"
#include "show_command.h"
#include "stamp_command.h"
#include "tool_options.h"
#include "wide_arguments.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// A wrong call's exit status, as usual for command-line tools; 1 is for failed runs.
constexpr int wrong_call_status = 2;

// Goes to answer_options alone. A subcommand's help and the text for a wrong call are printed by
// functions that do not get it, so a change to an option here does not reach them.
constexpr const char* usage =
    "usage: vorn palette [--fatal-warnings] [--from=FORMAT] [--levels=6] [--to=gpl] [--]\n"
    "                    INPUT OUTPUT\n"
    "       vorn preview [--fatal-warnings] [--from=FORMAT] [--levels=6] [--] INPUT OUTPUT\n"
    "       vorn show [--color[=auto|always|never]] [--from=FORMAT] [--] INPUT\n"
    "       vorn stamp [--hidden] [--default-epoch=COUNT] [--] OUTPUT\n"
    "       vorn -h | --help | --version\n"
    "Writes C source for a host's build, and pictures of palettes; each OUTPUT appears whole or\n"
    "not at all, and a failed run leaves none. Missing directories of OUTPUT are made.\n"
    "  palette  converts the palette INPUT into the C initializer list OUTPUT, as palconv\n"
    "           converts o.pal into o.c; lines end at CR (CR LF), and a byte 0x1A ends it;\n"
    "           --fatal-warnings makes a warning fail the run, with no OUTPUT\n"
    "  preview  reads the palette INPUT as palette does and writes OUTPUT, an SVG image of it:\n"
    "           one swatch for each entry in rows of 16, with its index and values; values\n"
    "           all 0-63 are 6-bit levels (v * 255 / 63), else all 0-255 8-bit ones, else\n"
    "           clamped; INPUT must be a regular file, which is read twice\n"
    "  show     lists the palette INPUT, one entry per line: index and values; in colour, a\n"
    "           first line says how the values are read, and each entry gets a swatch of its\n"
    "           colour (read as preview reads it), with --color or --color=always, or with auto\n"
    "           (the default) on a terminal whose TERM is not dumb when NO_COLOR is not set\n"
    "  stamp    writes OUTPUT, a C unit that defines VORN_BUILD_DATE and VORN_BUILD_TIME with\n"
    "           the date and time of the build, or of SOURCE_DATE_EPOCH when set and not empty;\n"
    "           --hidden keeps them out of a shared library's exports; --default-epoch=COUNT\n"
    "           is stamped when SOURCE_DATE_EPOCH is not set or empty\n"
    "  --from=FORMAT  for palette, preview and show, reads INPUT as gpl (GIMP), jasc (JASC-PAL),\n"
    "           act (Adobe colour table), hex (one #rrggbb per line), png (an indexed PNG's\n"
    "           palette), raw (byte triples) or classic; without it, a name that ends in .gpl,\n"
    "           .act, .hex or .png is read in that format, and any other is classic; every\n"
    "           list has the classic list's layout, and 8-bit colours are drawn as they are\n"
    "  --levels=6  for palette and preview, writes each 8-bit colour value as a 6-bit DAC level,\n"
    "           round(v * 63 / 255), and preview draws the colours of those levels\n"
    "  --to=gpl for palette, writes OUTPUT as a GIMP palette of the colours preview draws\n"
    "  --       ends the options: every argument after it is a path, even one starting with -\n"
    "  -h, --help  prints this text, and after a subcommand that subcommand's own;\n"
    "           --version prints vorn's version\n"
    "The full description is the manual page: man vorn\n";

// The variable that turns colour off wherever a program would colour by itself (no-color.org).
constexpr const char* no_color_variable = "NO_COLOR";

// Whether standard output is a terminal: on Windows, a console.
bool output_is_terminal() {
#ifdef _WIN32
  DWORD mode = 0;
  // _isatty is true for other character devices too, such as NUL. GetConsoleMode succeeds on a
  // console handle only, so it settles the question; the mode it reads is not used.
  return _isatty(_fileno(stdout)) != 0 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
  return isatty(fileno(stdout)) != 0;
#endif
}

// Lets a Windows console show the listing's escapes, which it does only once asked to.
void enable_console_escapes() {
#ifdef _WIN32
  HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // Fails when standard output is a file or a pipe, which has no console mode to change.
  if (GetConsoleMode(console, &mode) != 0) {
    // Adds the flag to the present mode, so the console's other settings stay as they were.
    static_cast<void>(SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING));
  }
#endif
}

// The colours of a listing on standard output as `choice` asks them.
listing_colours colours_output(colour_choice choice) {
  // getenv gives null for a variable that is not set and an empty text for one set to nothing, so
  // colours_of_listing can tell the two apart.
  const listing_environment environment{output_is_terminal(), std::getenv(no_color_variable),
                                        std::getenv("TERM"), std::getenv("COLORTERM")};
  // enable_console_escapes is passed, not called: whether the console's mode is touched is left to
  // colours_of_listing.
  return colours_of_listing(choice, environment, enable_console_escapes);
}

}  // namespace

// Runs one call in a fixed order: the arguments are made UTF-8 on Windows, the options that just
// print are answered, the call is parsed, the stop handlers are set, and then the one job runs.
// What the job returns is the exit status.
int main(int argc, char** argv) {
#ifdef _WIN32
  // The paths are read from the wide command line: the ANSI code page cannot hold every name.
  if (const int error = use_utf8_arguments(&argc, &argv); error != 0) {
    static_cast<void>(std::fprintf(stderr, "vorn: the command line: %s\n", std::strerror(error)));
    // A failed run and not a wrong call: without readable arguments nothing is known of what was
    // asked.
    return EXIT_FAILURE;
  }
#endif
  // The options answer and touch no file.
  if (answer_options(argc, argv, usage, "vorn " VORN_VERSION, stdout)) {
    return finish_answer("vorn", stdout, stderr);
  }
  // Help for a subcommand and a wrong call come back as jobs too, and `call` carries what their
  // printing functions need.
  const vorn_call call = parse_vorn_call(argc, argv);
  // Comes before the switch so that the handlers stand before a job makes its first file. Until a
  // file is named to remove_on_interrupt, a stop just ends the run.
  clean_up_on_interrupts();
  // There is no default case, so a compiler that warns of unhandled enumerators points here when a
  // job is added.
  switch (call.job) {
    case vorn_job::palette:
      return convert_palette_as(system_file_calls, call.input, call.output, call.form, call.to,
                                call.fatal_warnings, stderr);
    case vorn_job::preview:
      return preview_palette_as(system_file_calls, call.input, call.output, call.form,
                                call.fatal_warnings, stderr);
    case vorn_job::show:
      // colours_output is evaluated before show_palette_as starts, so the colours are settled
      // before the first entry is printed.
      return show_palette_as(system_file_calls, call.input, call.form, colours_output(call.colour),
                             stdout, stderr);
    case vorn_job::help:
      print_subcommand_help(stdout, call);
      return finish_answer("vorn", stdout, stderr);
    case vorn_job::stamp:
      // The environment's value comes first and --default-epoch second: the option counts when the
      // variable is not set or empty.
      return write_stamp_file(
          system_file_calls, read_clock,
          epoch_to_stamp(std::getenv(clock_override_variable), call.default_epoch), call.hidden,
          call.output, stderr);
    // Leaves the switch for the message and status 2 below, where the other cases return.
    case vorn_job::wrong_call:
      break;
  }
  print_wrong_call(stderr, call);
  return wrong_call_status;
}
