// A stream whose writes and close fail as a test says, counting its closes: glibc's fopencookie
// gives the failures that real files give only on rare devices, a failing close above all.
#pragma once

#ifdef __GLIBC__
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace test_support {

struct failing_stream {
  int write_error;  // 0: writes succeed
  int close_error;  // 0: the close succeeds
  int closes;
  std::string written;
};

inline ssize_t write_failing(void* cookie, const char* bytes, std::size_t size) {
  auto& stream = *static_cast<failing_stream*>(cookie);
  if (stream.write_error != 0) {
    errno = stream.write_error;
    return -1;
  }
  stream.written.append(bytes, size);
  return static_cast<ssize_t>(size);
}

inline int close_failing(void* cookie) {
  auto& stream = *static_cast<failing_stream*>(cookie);
  ++stream.closes;
  if (stream.close_error != 0) {
    errno = stream.close_error;
    return -1;
  }
  return 0;
}

// A stream for writing into `stream`, or null when the C library cannot make one.
inline std::FILE* open_failing_stream(failing_stream& stream) {
  const cookie_io_functions_t functions{nullptr, write_failing, nullptr, close_failing};
  return fopencookie(&stream, "w", functions);
}

}  // namespace test_support
#endif
