#include "palette_command.h"

#include <cstdlib>

#include "messages.h"
#include "palette.h"
#include "palette_input.h"
#include "replace_file.h"

namespace {

// Reads the palette through `source` into the new version, then puts the new version in place
// unless the palette changed meanwhile or, with `fatal_warnings`, it gave a warning.
int convert_opened(const file_calls& calls, std::FILE* source, const file_state& read_state,
                   const char* input, const char* output, bool fatal_warnings,
                   std::FILE* messages) {
  file_replacement replacement{};
  int error = begin_replacement(calls, output, false, &replacement);
  if (error != 0) {
    static_cast<void>(calls.close(source));
    report_replacement_failure(messages, replacement, error);
    return EXIT_FAILURE;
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
    if (status.side == failed_side::input) {
      report_failure(messages, "read", input, status.error);
    } else {
      report_failure(messages, "write", replacement.temporary_path, status.error);
    }
    return EXIT_FAILURE;
  }
  if (!still_as_read(calls, input, read_state)) {
    abandon_replacement(calls, &replacement);
    report_problem(messages, input, "changed while it was converted; convert it again");
    return EXIT_FAILURE;
  }
  if (fatal_warnings && any_warning(result.warnings)) {
    abandon_replacement(calls, &replacement);
    print_warnings(messages, input, result.warnings, true);
    return EXIT_FAILURE;
  }
  error = finish_replacement(calls, &replacement);
  if (error != 0) {
    report_replacement_failure(messages, replacement, error);
    return EXIT_FAILURE;
  }
  print_warnings(messages, input, result.warnings, false);
  return EXIT_SUCCESS;
}

}  // namespace

int convert_palette_file(const file_calls& calls, const char* input, const char* output,
                         bool fatal_warnings, std::FILE* messages) {
  std::FILE* source = nullptr;
  file_state palette{};
  if (!open_palette_for(calls, input, output, &source, &palette, messages)) {
    return EXIT_FAILURE;
  }
  return convert_opened(calls, source, palette, input, output, fatal_warnings, messages);
}
