// vorn: the palette converter and the build stamp as one command that takes its files as paths.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "clock_override.h"
#include "command_line.h"
#include "file_calls.h"
#include "interrupts.h"
#include "palette_command.h"
#include "stamp_command.h"
#include "tool_options.h"
#include "wide_arguments.h"

namespace {

// A wrong call's exit status, as usual for command-line tools; 1 is for failed runs.
constexpr int wrong_call_status = 2;

constexpr const char* usage =
    "usage: vorn palette [--fatal-warnings] [--] INPUT OUTPUT\n"
    "       vorn stamp [--hidden] [--default-epoch=COUNT] [--] OUTPUT\n"
    "       vorn -h | --help | --version\n"
    "Writes C source for a host's build; each OUTPUT appears whole or not at all, and a failed\n"
    "run leaves none. Missing directories of OUTPUT are made.\n"
    "  palette  converts the palette INPUT into the C initializer list OUTPUT, as palconv\n"
    "           converts o.pal into o.c; lines end at CR (CR LF), and a byte 0x1A ends it;\n"
    "           --fatal-warnings makes a warning fail the run, with no OUTPUT\n"
    "  stamp    writes OUTPUT, a C unit that defines VORN_BUILD_DATE and VORN_BUILD_TIME with\n"
    "           the date and time of the build, or of SOURCE_DATE_EPOCH when set and not empty;\n"
    "           --hidden keeps them out of a shared library's exports; --default-epoch=COUNT\n"
    "           is stamped when SOURCE_DATE_EPOCH is not set or empty\n"
    "  --       ends the options: every argument after it is a path, even one starting with -\n"
    "  -h, --help  prints this text; --version prints vorn's version\n"
    "The full description is the manual page: man vorn\n";

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The paths are read from the wide command line: the ANSI code page cannot hold every name.
  if (const int error = use_utf8_arguments(&argc, &argv); error != 0) {
    static_cast<void>(std::fprintf(stderr, "vorn: the command line: %s\n", std::strerror(error)));
    return EXIT_FAILURE;
  }
#endif
  // The options answer and touch no file.
  if (answer_options(argc, argv, usage, "vorn " VORN_VERSION, stdout)) {
    return finish_answer("vorn", stdout, stderr);
  }
  const vorn_call call = parse_vorn_call(argc, argv);
  clean_up_on_interrupts();
  switch (call.job) {
    case vorn_job::palette:
      return convert_palette_file(system_file_calls, call.input, call.output, call.fatal_warnings,
                                  stderr);
    case vorn_job::stamp:
      return write_stamp_file(
          system_file_calls, read_clock,
          epoch_to_stamp(std::getenv(clock_override_variable), call.default_epoch), call.hidden,
          call.output, stderr);
    case vorn_job::wrong_call:
      break;
  }
  print_wrong_call(stderr, call);
  return wrong_call_status;
}
