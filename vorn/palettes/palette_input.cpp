/*
 * Opens a palette, reads it in its format and reports what went wrong, for commands that write an
 * output file. open_palette_for comes first: it refuses an output that is the palette itself and
 * records the palette's file_state. read_palette_as then reads the open stream and closes it, and
 * open_palette_again and still_as_read compare a later state with the recorded one to notice a
 * change in between. The functions that open or read print their own message before they return
 * false, so the caller need not add one.
 */
#include "palette_input.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "messages.h"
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
constexpr std::string_view changed_text = "changed while it was read; run the command again";
constexpr std::string_view not_regular_text =
    "is no regular file, and this command reads a palette twice (once for its range of values, "
    "once to draw it); save it to a file first";

// Errors that say a name leads to no file at all, so it is no other file either: a name that is
// not there, has a file for a directory on its way, is too long, is a loop of symbolic links (as
// a dangling one, it ends nowhere), or is no name the system takes (Windows refuses control
// characters; a name that is no UTF-8 has no wide form).
bool names_nothing(int error) {
  // Any other error, such as EACCES, leaves the question open, since a file may well be there.
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP ||
         error == EINVAL || error == EILSEQ;
}

// What the same-file check found of `output` against the palette.
enum class sameness { different, same, unknown };

// *error is 0 when the output was found, else the lookup's error, which the caller needs for its
// report.
sameness compare_output(const file_calls& calls, const file_state& palette, const char* output,
                        int* error) {
  file_state state{};
  *error = calls.state_of_name(output, &state);
  if (*error != 0) {
    // An output that does not exist yet is the plain case of a first run, and counts as different.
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

}  // namespace

// The order matters: open, identify the palette, compare it with the output, and only then act on
// a failed open. On true, *source is open and the caller's to close, and *state describes the
// palette; on false, *state is not written.
bool open_palette_for(const file_calls& calls, const char* input, const char* output,
                      std::FILE** source, file_state* state, std::FILE* messages) {
  *source = nullptr;
  // The error is kept, not acted on yet: its handling removes the output, which must first be
  // known to be another file.
  const int open_error = calls.open_input(input, source);
  // The palette as it is known: the file opened, or else what its name leads to; replacing the
  // output would replace the palette when they are one, whether or not it could be opened.
  file_state palette{};
  // The open stream is asked rather than the name, which may lead to another file by now.
  const int lookup_error = *source != nullptr ? calls.state_of_open_file(*source, &palette)
                                              : calls.state_of_name(input, &palette);
  const auto close_source = [&calls, source] {
    if (*source != nullptr) {
      static_cast<void>(calls.close(*source));
      *source = nullptr;
    }
  };
  // An open file is there whatever its lookup says; only a name can lead nowhere.
  const bool no_palette = *source == nullptr && names_nothing(lookup_error);
  int output_error = 0;
  // A palette that exists but may not be opened can still be looked up by name, and is then
  // compared like any other. One whose name leads nowhere cannot be the output. If the lookup
  // fails in another way, nothing can be said and the output must stay.
  const sameness found = lookup_error == 0 ? compare_output(calls, palette, output, &output_error)
                         : no_palette      ? sameness::different
                                           : sameness::unknown;
  if (found == sameness::same) {
    close_source();
    report_same_file(messages, input, output);
    return false;
  }
  if (found == sameness::unknown) {
    close_source();
    // The output is looked up only when the palette's own lookup succeeded, so at most one of the
    // two errors is set, and this picks it.
    report_undecided(messages, input, output, lookup_error != 0 ? lookup_error : output_error);
    return false;
  }
  if (open_error != 0) {
    // Reached only when the output is known to be another file than the palette; any earlier, this
    // could remove the palette itself.
    remove_old_file(calls, output);
    report_failure(messages, "open", input, open_error);
    return false;
  }
  *state = palette;
  return true;
}

// Opens the palette for a second pass and accepts it only if it is still the version described by
// `read`. On true the caller closes *source; a stream that fails the check is closed here.
bool open_palette_again(const file_calls& calls, const char* input, const file_state& read,
                        std::FILE** source, std::FILE* messages) {
  *source = nullptr;
  const int error = calls.open_input(input, source);
  if (error != 0) {
    report_failure(messages, "open", input, error);
    return false;
  }
  file_state now{};
  // Asks the stream just opened, so the version checked is that of the file about to be read, even
  // if the name is given to another file meanwhile.
  const int lookup_error = calls.state_of_open_file(*source, &now);
  // The lookup error is tested first, because `now` describes nothing when the lookup failed.
  if (lookup_error != 0 || !same_version(read, now)) {
    static_cast<void>(calls.close(*source));
    *source = nullptr;
    if (lookup_error != 0) {
      report_failure(messages, "read", input, lookup_error);
    } else {
      report_changed_palette(messages, input);
    }
    return false;
  }
  return true;
}

// Looks the palette up by name, so it works after the stream is closed. A palette that has gone
// counts as changed; one that is no regular file is not compared at all and gives true.
bool still_as_read(const file_calls& calls, const char* input, const file_state& read) {
  file_state now{};
  return !read.regular || (calls.state_of_name(input, &now) == 0 && same_version(read, now));
}

void report_changed_palette(std::FILE* messages, const char* input) {
  report_problem(messages, input, changed_text);
}

void report_palette_not_regular(std::FILE* messages, const char* input) {
  report_problem(messages, input, not_regular_text);
}

bool any_warning(const palette_warnings& warnings) {
  // Lines count from 1, so 0 stands for no stray line feed.
  return warnings.byte_order_mark || warnings.stray_line_feed_line != 0;
}

// `as_errors` changes only the word printed; whether the command then fails is for the caller to
// decide. Both lines may be printed, the byte order mark first.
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

// Warnings come only from the classic format and faults only from the others, so the part that
// does not apply is left empty.
palette_input_result read_entries_as(palette_buffers& buffers, byte_source bytes,
                                     const palette_form& form, entry_sink entries) {
  if (form.format == palette_format::classic) {
    const conversion_result result = read_palette_entries(buffers, bytes, entries);
    return {result.status.error, result.warnings, {}};
  }
  // Points at the parameter `entries`, which is enough because the reading ends before this
  // function returns. It has no `take_run`, so every entry comes singly and is scaled.
  const entry_sink levels_of{take_as_6_bit_levels, &entries};
  // Raw bytes are not scaled even when levels are asked for, as they may be 6-bit already;
  // reading_for ignores the flag for them in the same way.
  const bool as_levels = form.six_bit_levels && holds_8_bit_colours(form.format);
  const format_result result =
      read_formatted_palette(form.format, buffers, bytes, as_levels ? levels_of : entries);
  return {result.error, {}, result.fault};
}

// A read error goes before a fault, since input cut off by an error may also look too short for
// its format. At most one message is printed.
bool report_reading_of(std::FILE* messages, const char* input, const palette_input_result& result) {
  if (result.error != 0) {
    report_failure(messages, "read", input, result.error);
    return false;
  }
  if (result.fault.kind != format_fault_kind::none) {
    report_format_fault(messages, input, result.fault);
    return false;
  }
  return true;
}

bool read_palette_through(palette_buffers& buffers, const file_calls& calls, std::FILE* source,
                          const char* input, entry_sink entries, palette_warnings* warnings,
                          std::FILE* messages) {
  return read_palette_as(buffers, calls, source, input, classic_form, entries, warnings, messages);
}

// Takes over `source` and closes it whether or not the reading succeeds, so the caller must not
// use it again. *warnings is written only on true.
bool read_palette_as(palette_buffers& buffers, const file_calls& calls, std::FILE* source,
                     const char* input, const palette_form& form, entry_sink entries,
                     palette_warnings* warnings, std::FILE* messages) {
  palette_input_result result = read_entries_as(buffers, {calls.read, source}, form, entries);
  const int close_error = calls.close(source);
  // A failed close counts as a failed read, but does not replace an earlier error, which is nearer
  // the cause.
  if (result.error == 0) {
    result.error = close_error;
  }
  if (!report_reading_of(messages, input, result)) {
    return false;
  }
  *warnings = result.warnings;
  return true;
}
