/*
 * Makes a palette's picture in two passes over the same input: the first gathers the range and the
 * warnings, the second draws the swatches into a new version of the output, which takes the old
 * one's place only after the last check. The range must come first because the reading chosen from
 * it is stated ahead of the swatches. Both passes use the static buffers and the second the static
 * picture, so two runs in one process must not overlap. Once the new version is begun, each path
 * either abandons it or hands it to finish_replacement.
 */
#include "preview_command.h"

#include <cstdlib>

#include "messages.h"
#include "palette_entries.h"
#include "palette_input.h"
#include "replace_file.h"
#include "svg_preview.h"

namespace {

// Static: the blocks are too large for some stacks.
palette_buffers buffers;
svg_preview preview;

bool is_separator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\' || c == ':';
#else
  return c == '/';
#endif
}

// Equal ranges do not prove equal palettes: between 0 0 0 and 63 63 63, an entry 5 5 5 changed to
// 6 6 6 leaves the count and both extremes as they were. That is why draw_palette also asks
// still_as_read.
bool same_range(const palette_range& a, const palette_range& b) {
  return a.entries == b.entries && a.clamped == b.clamped && a.lowest == b.lowest &&
         a.highest == b.highest;
}

// The first reading: the palette's range of values, and its warnings. Closes `source`.
bool read_range(const file_calls& calls, std::FILE* source, const char* input,
                const palette_form& form, palette_range* range, palette_warnings* warnings,
                std::FILE* messages) {
  *range = empty_range();
  return read_palette_as(buffers, calls, source, input, form, {take_into_range, range}, warnings,
                         messages);
}

// The second reading, into the new version: the picture. Closes `source`.
int draw_palette(const file_calls& calls, std::FILE* source, const file_state& read_state,
                 const char* input, const palette_form& form, const palette_range& range,
                 const palette_warnings& warnings, file_replacement& replacement,
                 std::FILE* messages) {
  begin_preview_as(preview, {calls.write, replacement.file}, palette_name_of(input), range,
                   warnings, reading_for(form, range));
  // The warnings are the first reading's, of the same version.
  palette_warnings ignored{};
  const bool read = read_palette_as(buffers, calls, source, input, form, {take_swatch, &preview},
                                    &ignored, messages);
  // The picture is ended even after a failed read, but the read is judged first, so a write error
  // on top of it adds no second message.
  const int write_error = end_preview(preview);
  if (!read) {
    abandon_replacement(calls, &replacement);
    return EXIT_FAILURE;
  }
  if (write_error != 0) {
    abandon_replacement(calls, &replacement);
    // The path is used after the abandon, which therefore has to leave it in place.
    report_failure(messages, "write", replacement.temporary_path, write_error);
    return EXIT_FAILURE;
  }
  if (!same_range(range, preview.drawn_range) || !still_as_read(calls, input, read_state)) {
    abandon_replacement(calls, &replacement);
    report_changed_palette(messages, input);
    return EXIT_FAILURE;
  }
  const int error = finish_replacement(calls, &replacement);
  if (error != 0) {
    report_replacement_failure(messages, replacement, error);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

// The result points into `path` and lives as long as it does. For "a/b/sky.pal" `name` moves to
// "b/sky.pal", then to "sky.pal"; "dir/" gives an empty name.
const char* palette_name_of(const char* path) {
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (is_separator(*at)) {
      name = at + 1;
    }
  }
  return name;
}

int preview_palette_file(const file_calls& system_calls, const char* input, const char* output,
                         bool fatal_warnings, std::FILE* messages) {
  return preview_palette_as(system_calls, input, output, classic_form, fatal_warnings, messages);
}

int preview_palette_as(const file_calls& system_calls, const char* input, const char* output,
                       const palette_form& form, bool fatal_warnings, std::FILE* messages) {
  // A FIFO with no writer is refused as no regular file at once, not waited for.
  const file_calls calls = calls_opening_at_once(system_calls);
  std::FILE* source = nullptr;
  file_state read_state{};
  // The old output is not removed here, since the failure may be that it is the palette itself.
  if (!open_palette_for(calls, input, output, &source, &read_state, messages)) {
    return EXIT_FAILURE;
  }
  if (!read_state.regular) {
    // read_range, which otherwise closes the source, is not reached on this path.
    static_cast<void>(calls.close(source));
    remove_old_file(calls, output);
    report_palette_not_regular(messages, input);
    return EXIT_FAILURE;
  }
  palette_range range{};
  palette_warnings warnings{};
  if (!read_range(calls, source, input, form, &range, &warnings, messages)) {
    remove_old_file(calls, output);
    return EXIT_FAILURE;
  }
  // Judged before begin_replacement, so there is no new version to abandon yet.
  if (fatal_warnings && any_warning(warnings)) {
    remove_old_file(calls, output);
    print_warnings(messages, input, warnings, true);
    return EXIT_FAILURE;
  }
  file_replacement replacement{};
  const int error = begin_replacement(calls, output, false, &replacement);
  if (error != 0) {
    report_replacement_failure(messages, replacement, error);
    return EXIT_FAILURE;
  }
  if (!open_palette_again(calls, input, read_state, &source, messages)) {
    abandon_replacement(calls, &replacement);
    return EXIT_FAILURE;
  }
  if (draw_palette(calls, source, read_state, input, form, range, warnings, replacement,
                   messages) != 0) {
    return EXIT_FAILURE;
  }
  // Printed only now, so that a failed run gives its one line and no warnings.
  print_warnings(messages, input, warnings, false);
  return EXIT_SUCCESS;
}
