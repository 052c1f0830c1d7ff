#include "stamp.h"

#include <cerrno>
#include <cstdio>

namespace {

int failure_code() { return errno != 0 ? errno : EIO; }

}  // namespace

std::string build_stamp_text(const time_fields& stamp) {
  // Room for both lines even with every field at its widest 32-bit value (53 + 64 bytes).
  char text[128];
  const int length = std::snprintf(
      text, sizeof text,
      "char VORN_BUILD_DATE[] = \"%d %s %d\";\nchar VORN_BUILD_TIME[] = \"%02i:%02i:%02i\";\n",
      static_cast<int>(stamp.day + 1), month_names[stamp.month], static_cast<int>(stamp.year),
      static_cast<int>(stamp.hour), static_cast<int>(stamp.minute), static_cast<int>(stamp.second));
  return std::string(text, length < 0 ? 0 : static_cast<std::size_t>(length));
}

int write_and_close(std::FILE* file, std::string_view text) {
  errno = 0;
  int error = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
    error = failure_code();
  }
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) {
    error = failure_code();
  }
  return error;
}
