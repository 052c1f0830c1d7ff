#include "palette_command.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "messages.h"
#include "palette.h"
#include "palette_input.h"
#include "palette_reading.h"
#include "palette_writers.h"
#include "preview_command.h"
#include "replace_file.h"
#include "text_output.h"

namespace {

// Static: the blocks are too large for some stacks.
palette_buffers buffers;
text_output out;

constexpr std::string_view changed_text = "changed while it was converted; convert it again";
constexpr std::string_view outside_bytes_text =
    " has a value outside 0-255, which no 8-bit colour shows; a GIMP palette holds the colours "
    "that vorn preview draws, and this one would be clamped";

// What the first reading of a palette for a GIMP palette finds: the range of its values, and the
// first entry with a value outside 0-255 when the range counts one.
struct colour_check {
  palette_range range;
  palette_entry first_outside;
};

void take_into_check(void* context, const palette_entry& entry) {
  auto& check = *static_cast<colour_check*>(context);
  const std::uint64_t outside = check.range.clamped;
  widen_range(check.range, entry);
  if (outside == 0 && check.range.clamped != 0) {
    check.first_outside = entry;
  }
}

// The GIMP palette's writer: the text_output, and the reading its colours are drawn with.
struct gimp_writer {
  text_output* out;
  level_reading reading;
};

void take_gimp_colour(void* context, const palette_entry& entry) {
  const auto& writer = *static_cast<const gimp_writer*>(context);
  put_gimp_colour(*writer.out, entry.index, colour_of(entry, writer.reading));
}

// The name of the palette in a GIMP palette made of `input`: its file's name without its end.
std::string_view gimp_name_of(const char* input) {
  const std::string_view name = palette_name_of(input);
  const std::size_t dot = name.rfind('.');
  return dot == 0 || dot == std::string_view::npos ? name : name.substr(0, dot);
}

// "INPUT:LINE: error: the entry R, G, B has a value outside 0-255 ...", the line being the
// classic format's, one an entry.
void report_outside_bytes(std::FILE* messages, const char* input, const palette_entry& entry) {
  char text[128 + outside_bytes_text.size()];
  char* at = text;
  constexpr std::string_view start = "the entry ";
  at = std::copy(start.begin(), start.end(), at);
  for (int i = 0; i < entry_values; ++i) {
    if (i != 0) {
      *at++ = ',';
      *at++ = ' ';
    }
    at = std::to_chars(at, text + sizeof text, entry.values[i]).ptr;
  }
  at = std::copy(outside_bytes_text.begin(), outside_bytes_text.end(), at);
  report_at_line(messages, input, entry.index + 1, "error",
                 {text, static_cast<std::size_t>(at - text)});
}

// Puts the new version written from the palette `input` in place, unless the palette is no longer
// the version `read_state` or, with `fatal_warnings`, it gave a warning; then prints its warnings.
int put_in_place(const file_calls& calls, file_replacement* replacement, const char* input,
                 const file_state& read_state, const palette_warnings& warnings,
                 bool fatal_warnings, std::FILE* messages) {
  if (!still_as_read(calls, input, read_state)) {
    abandon_replacement(calls, replacement);
    report_problem(messages, input, changed_text);
    return EXIT_FAILURE;
  }
  if (fatal_warnings && any_warning(warnings)) {
    abandon_replacement(calls, replacement);
    print_warnings(messages, input, warnings, true);
    return EXIT_FAILURE;
  }
  const int error = finish_replacement(calls, replacement);
  if (error != 0) {
    report_replacement_failure(messages, *replacement, error);
    return EXIT_FAILURE;
  }
  print_warnings(messages, input, warnings, false);
  return EXIT_SUCCESS;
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
  return put_in_place(calls, &replacement, input, read_state, result.warnings, fatal_warnings,
                      messages);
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

namespace {

// Writes the palette read through `source` as `to` into the new version of `output`, with its
// colours drawn as `reading`, and puts it in place unless the palette changed meanwhile or, with
// `fatal_warnings`, it gave a warning. Closes `source`.
int write_palette_as(const file_calls& calls, std::FILE* source, const file_state& read_state,
                     const char* input, const char* output, const palette_form& form,
                     palette_output to, level_reading reading, bool fatal_warnings,
                     std::FILE* messages) {
  file_replacement replacement{};
  int error = begin_replacement(calls, output, false, &replacement);
  if (error != 0) {
    static_cast<void>(calls.close(source));
    report_replacement_failure(messages, replacement, error);
    return EXIT_FAILURE;
  }
  start_text(out, {calls.write, replacement.file});
  gimp_writer writer{&out, reading};
  entry_sink entries = list_sink(out);
  if (to == palette_output::list) {
    begin_list(out);
  } else {
    begin_gimp_palette(out, gimp_name_of(input));
    entries = {take_gimp_colour, &writer};
  }
  palette_warnings warnings{};
  const bool read =
      read_palette_as(buffers, calls, source, input, form, entries, &warnings, messages);
  error = to == palette_output::list ? end_list(out) : flush_text(out);
  if (!read || error != 0) {
    abandon_replacement(calls, &replacement);
    if (read) {
      report_failure(messages, "write", replacement.temporary_path, error);
    }
    return EXIT_FAILURE;
  }
  return put_in_place(calls, &replacement, input, read_state, warnings, fatal_warnings, messages);
}

// The first reading of a palette whose colours take its whole range, for a GIMP palette: finds
// the reading into *reading, and refuses a value outside 0-255, removing the old `output`. Its
// warnings are the second reading's to give. Closes `source`.
bool check_colours(const file_calls& calls, std::FILE* source, const file_state& read_state,
                   const char* input, const char* output, const palette_form& form,
                   level_reading* reading, std::FILE* messages) {
  if (!read_state.regular) {
    static_cast<void>(calls.close(source));
    remove_old_file(calls, output);
    report_palette_not_regular(messages, input);
    return false;
  }
  colour_check check{empty_range(), {}};
  palette_warnings warnings{};
  if (!read_palette_as(buffers, calls, source, input, form, {take_into_check, &check}, &warnings,
                       messages)) {
    remove_old_file(calls, output);
    return false;
  }
  if (check.range.clamped != 0) {
    remove_old_file(calls, output);
    report_outside_bytes(messages, input, check.first_outside);
    return false;
  }
  *reading = reading_for(form, check.range);
  return true;
}

}  // namespace

int convert_palette_as(const file_calls& calls, const char* input, const char* output,
                       const palette_form& form, palette_output to, bool fatal_warnings,
                       std::FILE* messages) {
  if (form.format == palette_format::classic && to == palette_output::list) {
    return convert_palette_file(calls, input, output, fatal_warnings, messages);
  }
  std::FILE* source = nullptr;
  file_state read_state{};
  if (!open_palette_for(calls, input, output, &source, &read_state, messages)) {
    return EXIT_FAILURE;
  }
  level_reading reading = reading_for(form, empty_range());
  if (to == palette_output::gimp_palette && !holds_8_bit_colours(form.format)) {
    if (!check_colours(calls, source, read_state, input, output, form, &reading, messages)) {
      return EXIT_FAILURE;
    }
    if (!open_palette_again(calls, input, read_state, &source, messages)) {
      remove_old_file(calls, output);
      return EXIT_FAILURE;
    }
  }
  return write_palette_as(calls, source, read_state, input, output, form, to, reading,
                          fatal_warnings, messages);
}
