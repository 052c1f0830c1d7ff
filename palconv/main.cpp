// palconv: converts the palette "o.pal" into the C initializer list "o.c".
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "palette.h"

namespace {

// errno after a failed library call; EIO where the library set none.
int last_error() { return errno != 0 ? errno : EIO; }

int read_file(void* context, char* buffer, std::size_t capacity, std::size_t* count) {
  auto* const file = static_cast<std::FILE*>(context);
  errno = 0;
  *count = std::fread(buffer, 1, capacity, file);
  return *count == 0 && std::ferror(file) != 0 ? last_error() : 0;
}

int write_file(void* context, const char* bytes, std::size_t size) {
  auto* const file = static_cast<std::FILE*>(context);
  errno = 0;
  return std::fwrite(bytes, 1, size, file) == size ? 0 : last_error();
}

// Opens a file, recording the first failure in `status`.
std::FILE* open_file(const char* name, const char* mode, failed_side side, io_status& status) {
  errno = 0;
  std::FILE* const file = std::fopen(name, mode);
  if (file == nullptr && status.side == failed_side::none) {
    status = {side, last_error()};
  }
  if (file != nullptr) {
    // The conversion reads and writes whole blocks itself; a stream left buffered works as well.
    static_cast<void>(std::setvbuf(file, nullptr, _IONBF, 0));
  }
  return file;
}

void close_file(std::FILE* file, failed_side side, io_status& status) {
  errno = 0;
  if (std::fclose(file) != 0 && status.side == failed_side::none) {
    status = {side, last_error()};
  }
}

}  // namespace

int main() {
  io_status status{failed_side::none, 0};
  // Binary mode: o.pal's CR, LF and 0x1A bytes are the converter's to interpret, and o.c gets
  // exactly the bytes written.
  std::FILE* const input = open_file(palette_input_file, "rb", failed_side::input, status);
  std::FILE* const output = open_file(palette_output_file, "wb", failed_side::output, status);
  if (input != nullptr && output != nullptr) {
    status = convert_palette({read_file, input}, {write_file, output});
  }
  if (input != nullptr) {
    close_file(input, failed_side::input, status);
  }
  if (output != nullptr) {
    close_file(output, failed_side::output, status);
  }
  if (status.side == failed_side::none) {
    return EXIT_SUCCESS;
  }
  const char* const name =
      status.side == failed_side::input ? palette_input_file : palette_output_file;
  // Nothing more can be done when the message itself cannot be printed.
  static_cast<void>(std::fprintf(stderr, "palconv: %s: %s\n", name, std::strerror(status.error)));
  return EXIT_FAILURE;
}
