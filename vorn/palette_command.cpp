#include "palette_command.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "messages.h"
#include "palette.h"
#include "palette_files.h"
#include "replace_file.h"

namespace {

constexpr std::string_view byte_order_mark_text =
    "the file starts with a UTF-8 byte order mark (EF BB BF), which makes the first value 0; "
    "save it without one";
constexpr std::string_view stray_line_feed_text =
    "an LF that follows no CR: lines end at CR, so what follows it reads as part of this line; "
    "give the file CR LF line ends (unix2dos), and where Git changed them, keep palettes byte for "
    "byte with \"*.pal -text\" in .gitattributes";
// The line a warning about the whole file names.
constexpr std::uint64_t whole_file_line = 1;

bool any_warning(const palette_warnings& warnings) {
  return warnings.byte_order_mark || warnings.stray_line_feed_line != 0;
}

// Prints each warning as a compiler does, under `input`'s name, as a warning or as an error.
void print_warnings(std::FILE* messages, const char* input, const palette_warnings& warnings,
                    bool as_errors) {
  const std::string_view kind = as_errors ? "error" : "warning";
  if (warnings.byte_order_mark) {
    report_at_line(messages, input, whole_file_line, kind, byte_order_mark_text);
  }
  if (warnings.stray_line_feed_line != 0) {
    report_at_line(messages, input, warnings.stray_line_feed_line, kind, stray_line_feed_text);
  }
}

// Errors that say a name leads to no file at all, so it is no other file either: a name that is
// not there, has a file for a directory on its way, is too long, is a loop of symbolic links (as
// a dangling one, it ends nowhere), or is no name the system takes (Windows refuses control
// characters; a name that is no UTF-8 has no wide form).
bool names_nothing(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP ||
         error == EINVAL || error == EILSEQ;
}

// What the same-file check found of `output` against the palette.
enum class sameness { different, same, unknown };

sameness compare_output(const file_calls& calls, const file_state& palette, const char* output,
                        int* error) {
  file_state state{};
  *error = calls.state_of_name(output, &state);
  if (*error != 0) {
    return names_nothing(*error) ? sameness::different : sameness::unknown;
  }
  return same_file(palette, state) ? sameness::same : sameness::different;
}

void report_same_file(std::FILE* messages, const char* input, const char* output) {
  message_line& line = new_line();
  add_text(line, "vorn: ");
  add_name(line, output);
  add_text(line, ": is the same file as ");
  add_name(line, input);
  add_text(line, "; left unchanged");
  print_line(messages, line);
}

void report_undecided(std::FILE* messages, const char* input, const char* output, int error) {
  message_line& line = new_line();
  add_text(line, "vorn: cannot tell whether ");
  add_name(line, output);
  add_text(line, " is ");
  add_name(line, input);
  add_text(line, ", so both are left unchanged");
  add_reason(line, error);
  print_line(messages, line);
}

// Whether `input` as it is named now is the version that was read: a regular file that was
// edited, replaced or removed meanwhile is not.
bool still_as_read(const file_calls& calls, const char* input, const file_state& read) {
  file_state now{};
  return !read.regular || (calls.state_of_name(input, &now) == 0 && same_version(read, now));
}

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
  const int open_error = calls.open_input(input, &source);
  // The palette as it is known: the file opened, or else what its name leads to; replacing the
  // output would replace the palette when they are one, whether or not it could be opened.
  file_state palette{};
  const int lookup_error = source != nullptr ? calls.state_of_open_file(source, &palette)
                                             : calls.state_of_name(input, &palette);
  const auto close_source = [&calls, source] {
    if (source != nullptr) {
      static_cast<void>(calls.close(source));
    }
  };
  // An open file is there whatever its lookup says; only a name can lead nowhere.
  const bool no_palette = source == nullptr && names_nothing(lookup_error);
  int output_error = 0;
  const sameness found = lookup_error == 0 ? compare_output(calls, palette, output, &output_error)
                         : no_palette      ? sameness::different
                                           : sameness::unknown;
  if (found == sameness::same) {
    close_source();
    report_same_file(messages, input, output);
    return EXIT_FAILURE;
  }
  if (found == sameness::unknown) {
    close_source();
    report_undecided(messages, input, output, lookup_error != 0 ? lookup_error : output_error);
    return EXIT_FAILURE;
  }
  if (open_error != 0) {
    remove_old_file(calls, output);
    report_failure(messages, "open", input, open_error);
    return EXIT_FAILURE;
  }
  return convert_opened(calls, source, palette, input, output, fatal_warnings, messages);
}
