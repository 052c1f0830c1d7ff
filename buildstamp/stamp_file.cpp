#include "stamp_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "clock_override.h"
#include "last_error.h"
#include "stamp.h"

namespace {

// Nothing more can be done when a message itself cannot be printed, so those results go unused.
int report_file_failure(std::FILE* out, std::FILE* errors, int error) {
  static_cast<void>(std::fprintf(out, "%s\n", build_stamp_error));
  static_cast<void>(
      std::fprintf(errors, "buildstamp: %s: %s\n", build_stamp_file, std::strerror(error)));
  return EXIT_FAILURE;
}

int report(std::FILE* errors, const char* message) {
  static_cast<void>(std::fprintf(errors, "buildstamp: %s\n", message));
  return EXIT_FAILURE;
}

}  // namespace

int write_build_stamp_file(clock_reading (*read)(), const char* override_text, std::FILE* out,
                           std::FILE* errors) {
  std::uint32_t count = 0;
  switch (choose_stamp_count(override_text, read, &count)) {
    case stamp_source::bad_override:
      static_cast<void>(std::fprintf(
          errors, "buildstamp: %s %s must be decimal digits with a value from 0 to 4294967295\n",
          clock_override_variable, show_value(override_text).text));
      return EXIT_FAILURE;
    case stamp_source::clock_failed:
      return report(errors, "the system clock cannot be read; build.c is left as it was");
    case stamp_source::clock:
    case stamp_source::override:
      break;
  }

  build_stamp text{};
  if (!format_build_stamp(split_clock_count(count), &text)) {
    return report(errors, "the C library failed to format the stamp; build.c is left as it was");
  }
  // "w" is text mode: on systems with CR LF line ends the stream writes them.
  errno = 0;
  std::FILE* const file = std::fopen(build_stamp_file, "w");
  if (file == nullptr) {
    return report_file_failure(out, errors, last_error());
  }
  const int error = write_and_close(file, build_stamp_view(text));
  return error == 0 ? EXIT_SUCCESS : report_file_failure(out, errors, error);
}
