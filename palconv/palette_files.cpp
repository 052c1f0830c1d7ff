#include "palette_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "last_error.h"
#include "palette.h"
#include "same_file.h"

int read_file_bytes(void* context, char* buffer, std::size_t capacity, std::size_t* count) {
  auto* const file = static_cast<std::FILE*>(context);
  errno = 0;
  *count = std::fread(buffer, 1, capacity, file);
  return *count == 0 && std::ferror(file) != 0 ? last_error() : 0;
}

int write_file_bytes(void* context, const char* bytes, std::size_t size) {
  auto* const file = static_cast<std::FILE*>(context);
  errno = 0;
  return std::fwrite(bytes, 1, size, file) == size ? 0 : last_error();
}

// Nothing more can be done when a message itself cannot be printed, so those results go unused.
void print_palette_warnings(std::FILE* messages, const char* subject,
                            const palette_warnings& warnings) {
  if (warnings.byte_order_mark) {
    static_cast<void>(
        std::fprintf(messages,
                     "%s: warning: it starts with a UTF-8 byte order mark (EF BB BF), "
                     "which makes the first value 0\n",
                     subject));
  }
  if (warnings.stray_line_feed_line != 0) {
    const auto line = static_cast<unsigned long long>(warnings.stray_line_feed_line);
    static_cast<void>(std::fprintf(messages,
                                   "%s: warning: line %llu has an LF that follows no CR; lines end "
                                   "at CR, so what follows the LF reads as part of line %llu\n",
                                   subject, line, line));
  }
}

namespace {

// Whose palette palconv's warnings are about.
constexpr const char* warning_subject = "palconv: o.pal";

// Opens a file, recording the first failure in `status`.
std::FILE* open_file(file_opener open, const char* name, const char* mode, failed_side side,
                     io_status& status) {
  errno = 0;
  std::FILE* const file = open(name, mode);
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

int convert_palette_files(file_opener open, std::FILE* messages) {
  io_status status{failed_side::none, 0};
  // Binary mode: o.pal's CR, LF and 0x1A bytes are the converter's to interpret, and o.c gets
  // exactly the bytes written.
  std::FILE* const input = open_file(open, palette_input_file, "rb", failed_side::input, status);
  // Creating o.c truncates it: when it is o.pal under another name, that would destroy the
  // palette, whether or not o.pal could be opened this time.
  if (is_same_file(palette_input_file, input, palette_output_file)) {
    if (input != nullptr) {
      static_cast<void>(std::fclose(input));
    }
    static_cast<void>(std::fprintf(messages,
                                   "palconv: %s: is the same file as %s; left unchanged\n",
                                   palette_output_file, palette_input_file));
    return EXIT_FAILURE;
  }
  std::FILE* const output = open_file(open, palette_output_file, "wb", failed_side::output, status);
  palette_warnings warnings{};
  if (input != nullptr && output != nullptr) {
    // Static: the blocks are too large for some stacks.
    static palette_buffers buffers;
    const conversion_result result =
        convert_palette(buffers, {read_file_bytes, input}, {write_file_bytes, output});
    status = result.status;
    warnings = result.warnings;
  }
  if (input != nullptr) {
    close_file(input, failed_side::input, status);
  }
  if (output != nullptr) {
    close_file(output, failed_side::output, status);
  }
  if (status.side == failed_side::none) {
    print_palette_warnings(messages, warning_subject, warnings);
    return EXIT_SUCCESS;
  }
  const char* const name =
      status.side == failed_side::input ? palette_input_file : palette_output_file;
  static_cast<void>(std::fprintf(messages, "palconv: %s: %s\n", name, std::strerror(status.error)));
  return EXIT_FAILURE;
}
