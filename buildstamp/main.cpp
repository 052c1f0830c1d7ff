// buildstamp: writes build.c with the date and time of the build.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "clock_override.h"
#include "stamp.h"

namespace {

// Nothing more can be done when a message itself cannot be printed, so those results go unused.
int report_failure(int error) {
  static_cast<void>(std::printf("%s\n", build_stamp_error));
  static_cast<void>(
      std::fprintf(stderr, "buildstamp: %s: %s\n", build_stamp_file, std::strerror(error)));
  return EXIT_FAILURE;
}

}  // namespace

int main() {
  const char* const override_text = std::getenv(clock_override_variable);
  const bool clock_overridden = override_text != nullptr && *override_text != '\0';
  std::uint32_t override_count = 0;
  if (clock_overridden && !parse_clock_count(override_text, &override_count)) {
    static_cast<void>(std::fprintf(
        stderr, "buildstamp: %s must be decimal digits with a value from 0 to 4294967295\n",
        clock_override_variable));
    return EXIT_FAILURE;
  }

  // "w" is text mode: on systems with CR LF line ends the stream writes them.
  std::FILE* const file = std::fopen(build_stamp_file, "w");
  if (file == nullptr) {
    return report_failure(errno);
  }
  time_fields stamp{};
  if (clock_overridden) {
    split_clock_count(override_count, &stamp.hour, &stamp.minute, &stamp.second, &stamp.day,
                      &stamp.month, &stamp.year, &stamp.weekday);
  } else {
    get_time_fields(&stamp.hour, &stamp.minute, &stamp.second, &stamp.day, &stamp.month,
                    &stamp.year, &stamp.weekday);
  }
  const int error = write_and_close(file, build_stamp_text(stamp));
  return error == 0 ? EXIT_SUCCESS : report_failure(error);
}
