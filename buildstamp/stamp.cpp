/*
 * Formats the two C definitions into a fixed buffer and, separately, writes a text to a stream and
 * closes it. Neither function prints a message: failure goes back as false or as an errno value.
 */
#include "stamp.h"

#include <cerrno>
#include <cstdio>

#include "last_error.h"

bool format_build_stamp(const time_fields& stamp, build_stamp* text) {
  // The day is counted from 1 in 64 bits, so no field value can overflow on the way.
  const int length = std::snprintf(
      text->text, sizeof text->text,
      "char VORN_BUILD_DATE[] = \"%lld %s %d\";\nchar VORN_BUILD_TIME[] = \"%02i:%02i:%02i\";\n",
      static_cast<long long>(stamp.day) + 1, month_names[stamp.month], static_cast<int>(stamp.year),
      static_cast<int>(stamp.hour), static_cast<int>(stamp.minute), static_cast<int>(stamp.second));
  // snprintf returns the length it needed without the NUL, so a result equal to the buffer size
  // already means a cut text.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text->text) {
    return false;
  }
  text->length = static_cast<std::size_t>(length);
  return true;
}

int write_and_close(std::FILE* file, std::string_view text) {
  errno = 0;
  int error = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
    error = last_error();
  }
  // Cleared again so that a failing close is not given an errno left by the write.
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) {
    error = last_error();
  }
  return error;
}
