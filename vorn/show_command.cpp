#include "show_command.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "last_error.h"
#include "messages.h"
#include "palette_entries.h"
#include "palette_input.h"
#include "palette_reading.h"
#include "text_output.h"

namespace {

constexpr std::size_t index_width = 5;
constexpr std::size_t value_width = 6;
constexpr std::string_view swatch_start = "  \x1b[48;2;";
constexpr std::string_view swatch_body = "m      \x1b[0m";
constexpr std::string_view clamped_mark = " clamped";
constexpr const char* listing_name = "standard output";

// Static: the blocks are too large for some stacks.
palette_buffers buffers;
text_output out;

struct listing_state {
  text_output* out;
  bool coloured;
  level_reading reading;
};

void list_entry(void* context, const palette_entry& entry) {
  const auto& state = *static_cast<const listing_state*>(context);
  text_output& text = *state.out;
  put_aligned(text, static_cast<std::int64_t>(entry.index), index_width);
  for (const std::int16_t value : entry.values) {
    put_aligned(text, value, value_width);
  }
  if (state.coloured) {
    const swatch_colour colour = colour_of(entry, state.reading);
    put_text(text, swatch_start);
    for (int i = 0; i < entry_values; ++i) {
      put_text(text, i == 0 ? "" : ";");
      put_unsigned(text, colour.levels[i]);
    }
    put_text(text, swatch_body);
    if (colour.clamped) {
      put_text(text, clamped_mark);
    }
  }
  put_text(text, "\n");
}

}  // namespace

bool colours_listing(colour_choice choice, bool to_terminal, const char* no_color) {
  switch (choice) {
    case colour_choice::always:
      return true;
    case colour_choice::never:
      return false;
    case colour_choice::automatic:
      break;
  }
  return to_terminal && (no_color == nullptr || no_color[0] == '\0');
}

int show_palette_file(const file_calls& calls, const char* input, bool coloured, std::FILE* listing,
                      std::FILE* messages) {
  return show_palette_as(calls, input, classic_form, coloured, listing, messages);
}

int show_palette_as(const file_calls& calls, const char* input, const palette_form& form,
                    bool coloured, std::FILE* listing, std::FILE* messages) {
  std::FILE* source = nullptr;
  int error = calls.open_input(input, &source);
  if (error != 0) {
    report_failure(messages, "open", input, error);
    return EXIT_FAILURE;
  }
  listing_state state{&out, coloured, level_reading::eight_bit};
  palette_warnings warnings{};
  if (coloured) {
    // The colours take the whole palette's range, so a first reading finds it.
    file_state read_state{};
    error = calls.state_of_open_file(source, &read_state);
    if (error != 0 || !read_state.regular) {
      static_cast<void>(calls.close(source));
      if (error != 0) {
        report_failure(messages, "read", input, error);
      } else {
        report_palette_not_regular(messages, input);
      }
      return EXIT_FAILURE;
    }
    palette_range range = empty_range();
    if (!read_palette_as(buffers, calls, source, input, form, {take_into_range, &range}, &warnings,
                         messages) ||
        !open_palette_again(calls, input, read_state, &source, messages)) {
      return EXIT_FAILURE;
    }
    state.reading = reading_for(form, range);
  }
  start_text(out, {calls.write, listing});
  const bool read = read_palette_as(buffers, calls, source, input, form, {list_entry, &state},
                                    &warnings, messages);
  error = flush_text(out);
  errno = 0;
  if (error == 0 && std::fflush(listing) != 0) {
    error = last_error();
  }
  // A failed reading has said its one line.
  if (!read) {
    return EXIT_FAILURE;
  }
  if (error != 0) {
    report_failure(messages, "write", listing_name, error);
    return EXIT_FAILURE;
  }
  print_warnings(messages, input, warnings, false);
  return EXIT_SUCCESS;
}
