// buildstamp: writes build.c with the date and time of the build.
#include <cstdio>
#include <cstdlib>

#include "clock.h"
#include "clock_override.h"
#include "stamp_file.h"
#include "tool_options.h"

namespace {

constexpr const char* usage =
    "usage: buildstamp [--help | --version]\n"
    "Writes build.c in the current directory, replacing any file of that name, with the date\n"
    "and time of the build as VORN_BUILD_DATE and VORN_BUILD_TIME. SOURCE_DATE_EPOCH, when set\n"
    "and not empty, is stamped instead of the clock. Other arguments are ignored.\n"
    "The full description is the manual page: man buildstamp\n";

}  // namespace

int main(int argc, char** argv) {
  // The options answer and touch no file.
  if (answer_options(argc, argv, usage, "buildstamp " VORN_VERSION, stdout)) {
    return finish_answer("buildstamp", stdout, stderr);
  }
  return write_build_stamp_file(read_clock, std::getenv(clock_override_variable), stdout, stderr);
}
