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

// Room for the words of a reason around the value shown, and for an aftermath.
constexpr std::size_t longest_stamp_reason = 160;

}  // namespace

stamp_failure make_build_stamp(clock_reading (*read)(), const char* override_text,
                               build_stamp* text) {
  std::uint32_t count = 0;
  switch (choose_stamp_count(override_text, read, &count)) {
    case stamp_source::bad_override:
      return stamp_failure::bad_override;
    case stamp_source::clock_failed:
      return stamp_failure::clock_failed;
    case stamp_source::clock:
    case stamp_source::override:
      break;
  }
  return format_build_stamp(split_clock_count(count), text) ? stamp_failure::none
                                                            : stamp_failure::format_failed;
}

void print_stamp_failure(std::FILE* errors, const char* tool, const char* file,
                         stamp_failure failure, const char* override_text, const char* aftermath) {
  // The reason is made first, so that the line goes out in one piece beside other tools' lines.
  char reason[shown_value_size + longest_stamp_reason];
  switch (failure) {
    case stamp_failure::none:
      return;
    case stamp_failure::bad_override:
      static_cast<void>(std::snprintf(reason, sizeof reason,
                                      "%s %s must be decimal digits with a value from 0 to "
                                      "4294967295",
                                      clock_override_variable, show_value(override_text).text));
      break;
    case stamp_failure::clock_failed:
      static_cast<void>(
          std::snprintf(reason, sizeof reason, "the system clock cannot be read%s", aftermath));
      break;
    case stamp_failure::format_failed:
      static_cast<void>(std::snprintf(reason, sizeof reason,
                                      "the C library failed to format the stamp%s", aftermath));
      break;
  }
  if (file != nullptr) {
    static_cast<void>(std::fprintf(errors, "%s: %s: %s\n", tool, file, reason));
  } else {
    static_cast<void>(std::fprintf(errors, "%s: %s\n", tool, reason));
  }
}

int write_build_stamp_file(clock_reading (*read)(), const char* override_text, std::FILE* out,
                           std::FILE* errors) {
  build_stamp text{};
  const stamp_failure failure = make_build_stamp(read, override_text, &text);
  if (failure != stamp_failure::none) {
    print_stamp_failure(errors, "buildstamp", nullptr, failure, override_text,
                        "; build.c is left as it was");
    return EXIT_FAILURE;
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
