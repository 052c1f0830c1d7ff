// buildstamp: writes build.c with the date and time of the build.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "clock_override.h"
#include "last_error.h"
#include "stamp.h"
#include "tool_options.h"

namespace {

constexpr const char* usage =
    "usage: buildstamp [--help | --version]\n"
    "Writes build.c in the current directory, replacing any file of that name, with the date\n"
    "and time of the build as VORN_BUILD_DATE and VORN_BUILD_TIME. SOURCE_DATE_EPOCH, when set\n"
    "and not empty, is stamped instead of the clock. Other arguments are ignored.\n"
    "The full description is the manual page: man buildstamp\n";

// Nothing more can be done when a message itself cannot be printed, so those results go unused.
int report_file_failure(int error) {
  static_cast<void>(std::printf("%s\n", build_stamp_error));
  static_cast<void>(
      std::fprintf(stderr, "buildstamp: %s: %s\n", build_stamp_file, std::strerror(error)));
  return EXIT_FAILURE;
}

int report(const char* message) {
  static_cast<void>(std::fprintf(stderr, "buildstamp: %s\n", message));
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  // The options answer and touch no file.
  if (answer_options(argc, argv, usage, "buildstamp " VORN_VERSION)) {
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  const char* const override_text = std::getenv(clock_override_variable);
  std::uint32_t count = 0;
  switch (choose_stamp_count(override_text, read_clock, &count)) {
    case stamp_source::bad_override:
      static_cast<void>(std::fprintf(
          stderr, "buildstamp: %s %s must be decimal digits with a value from 0 to 4294967295\n",
          clock_override_variable, show_value(override_text).text));
      return EXIT_FAILURE;
    case stamp_source::clock_failed:
      return report("the system clock cannot be read; build.c is left as it was");
    case stamp_source::clock:
    case stamp_source::override:
      break;
  }

  build_stamp text{};
  if (!format_build_stamp(split_clock_count(count), &text)) {
    return report("the C library failed to format the stamp; build.c is left as it was");
  }
  // "w" is text mode: on systems with CR LF line ends the stream writes them.
  errno = 0;
  std::FILE* const file = std::fopen(build_stamp_file, "w");
  if (file == nullptr) {
    return report_file_failure(last_error());
  }
  const int error = write_and_close(file, text_of(text));
  return error == 0 ? EXIT_SUCCESS : report_file_failure(error);
}
