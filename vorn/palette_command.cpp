#include "palette_command.h"

#include <cstdlib>
#include <cstring>

#include "palette.h"
#include "palette_files.h"
#include "replace_file.h"
#include "same_file.h"

namespace {

// Nothing more can be done when a message itself cannot be printed, so those results go unused.
int report(std::FILE* messages, const char* file, const char* reason) {
  static_cast<void>(std::fprintf(messages, "vorn: %s: %s\n", file, reason));
  return EXIT_FAILURE;
}

int report_error(std::FILE* messages, const char* file, int error) {
  return report(messages, file, std::strerror(error));
}

// Whether `input` as it is named now is the version that was read: a regular file that was
// edited, replaced or removed meanwhile is not.
bool still_as_read(const file_calls& calls, const char* input, const file_state& read) {
  file_state now{};
  return !read.regular || (calls.state_of_name(input, &now) == 0 && same_version(read, now));
}

}  // namespace

int convert_palette_file(const file_calls& calls, const char* input, const char* output,
                         std::FILE* messages) {
  std::FILE* source = nullptr;
  const int open_error = calls.open_input(input, &source);
  // Replacing the output would replace the palette, whether or not it could be opened this time.
  if (is_same_file(input, source, output)) {
    if (source != nullptr) {
      static_cast<void>(calls.close(source));
    }
    static_cast<void>(std::fprintf(messages, "vorn: %s: is the same file as %s; left unchanged\n",
                                   output, input));
    return EXIT_FAILURE;
  }
  if (open_error != 0) {
    remove_old_file(calls, output);
    return report_error(messages, input, open_error);
  }
  file_state read_state{};
  int error = calls.state_of_open_file(source, &read_state);
  if (error != 0) {
    static_cast<void>(calls.close(source));
    remove_old_file(calls, output);
    return report_error(messages, input, error);
  }
  file_replacement replacement{};
  error = begin_replacement(calls, output, false, &replacement);
  if (error != 0) {
    static_cast<void>(calls.close(source));
    return report_error(messages, output, error);
  }

  // Static: the blocks are too large for some stacks.
  static palette_buffers buffers;
  const conversion_result result =
      convert_palette(buffers, {calls.read, source}, {calls.write, replacement.file});
  io_status status = result.status;
  error = calls.close(source);
  if (error != 0 && status.side == failed_side::none) {
    status = {failed_side::input, error};
  }
  if (status.side != failed_side::none) {
    abandon_replacement(calls, &replacement);
    return report_error(messages, status.side == failed_side::input ? input : output, status.error);
  }
  if (!still_as_read(calls, input, read_state)) {
    abandon_replacement(calls, &replacement);
    return report(messages, input, "changed while it was converted; convert it again");
  }
  error = finish_replacement(calls, &replacement);
  if (error != 0) {
    return report_error(messages, output, error);
  }
  print_palette_warnings(messages, input, result.warnings);
  return EXIT_SUCCESS;
}
