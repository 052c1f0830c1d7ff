#include "show_command.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "last_error.h"
#include "messages.h"
#include "palette_entries.h"
#include "palette_input.h"
#include "text_output.h"

namespace {

constexpr std::size_t index_width = 5;
constexpr std::size_t value_width = 6;
constexpr std::string_view true_colour_start = "  \x1b[48;2;";
constexpr std::string_view palette_256_start = "  \x1b[48;5;";
constexpr std::string_view swatch_body = "m      \x1b[0m";
constexpr std::string_view clamped_mark = " clamped";
constexpr const char* listing_name = "standard output";
constexpr std::string_view too_large_text =
    "is no regular file, and holds more than 16 MiB, which is as much as a coloured listing "
    "reads into memory; save it to a file first";

// The terminal that takes no escapes, and the COLORTERM values of terminals that take 24-bit
// colour.
constexpr std::string_view dumb_terminal = "dumb";
constexpr std::string_view true_colour_terms[] = {"truecolor", "24bit"};

// A terminal's 256 colours past the 16 of its own: a 6x6x6 cube of these levels, then 24 greys
// from 8 in steps of 10.
constexpr int cube_levels[] = {0, 95, 135, 175, 215, 255};
constexpr int cube_start = 16;
constexpr int cube_side = 6;
constexpr int greys_start = 232;
constexpr int greys = 24;
constexpr int first_grey = 8;
constexpr int grey_step = 10;

// Static: the blocks are too large for some stacks. The input held in memory is a block of its
// own, one byte more than the most it takes, so that a larger input shows; its pages are the
// system's only once they are read into.
palette_buffers buffers;
text_output out;
char held_bytes[most_unseekable_bytes + 1];

struct listing_state {
  text_output* out;
  listing_colours colours;
  level_reading reading;
};

int squared_distance(const swatch_colour& colour, const int (&levels)[entry_values]) {
  int distance = 0;
  for (int i = 0; i < entry_values; ++i) {
    const int step = colour.levels[i] - levels[i];
    distance += step * step;
  }
  return distance;
}

// The cube's index nearest to `level` on one axis.
int nearest_cube_step(int level) {
  int nearest = 0;
  for (int i = 1; i < cube_side; ++i) {
    const int distance = level - cube_levels[i];
    const int best = level - cube_levels[nearest];
    if (distance * distance < best * best) {
      nearest = i;
    }
  }
  return nearest;
}

void put_swatch(text_output& text, const swatch_colour& colour, listing_colours colours) {
  if (colours == listing_colours::palette_256) {
    put_text(text, palette_256_start);
    put_unsigned(text, static_cast<std::uint64_t>(nearest_of_256(colour)));
  } else {
    put_text(text, true_colour_start);
    for (int i = 0; i < entry_values; ++i) {
      put_text(text, i == 0 ? "" : ";");
      put_unsigned(text, colour.levels[i]);
    }
  }
  put_text(text, swatch_body);
}

void list_entry(void* context, const palette_entry& entry) {
  const auto& state = *static_cast<const listing_state*>(context);
  text_output& text = *state.out;
  put_aligned(text, static_cast<std::int64_t>(entry.index), index_width);
  // A space before every value, however wide, so that tools can split the fields.
  for (const std::int16_t value : entry.values) {
    put_text(text, " ");
    put_aligned(text, value, value_width - 1);
  }
  if (state.colours != listing_colours::none) {
    const swatch_colour colour = colour_of(entry, state.reading);
    put_swatch(text, colour, state.colours);
    if (colour.clamped) {
      put_text(text, clamped_mark);
    }
  }
  put_text(text, "\n");
}

// An input held in held_bytes, as a byte_source.
struct memory_input {
  std::size_t size;
  std::size_t at;
};

int read_memory(void* context, char* buffer, std::size_t capacity, std::size_t* count) {
  auto& input = *static_cast<memory_input*>(context);
  const std::size_t left = input.size - input.at;
  *count = left < capacity ? left : capacity;
  if (*count != 0) {
    std::memcpy(buffer, held_bytes + input.at, *count);
  }
  input.at += *count;
  return 0;
}

// Reads all of `source`, which is no regular file, into held_bytes, its size into *size, and
// closes it. A read that fails, or an input larger than most_unseekable_bytes, prints the run's
// one line and returns false.
bool read_into_memory(const file_calls& calls, std::FILE* source, const char* input,
                      std::size_t* size, std::FILE* messages) {
  *size = 0;
  int error = 0;
  for (;;) {
    std::size_t count = 0;
    error = calls.read(source, held_bytes + *size, sizeof held_bytes - *size, &count);
    *size += count;
    if (error != 0 || count == 0 || *size == sizeof held_bytes) {
      break;
    }
  }
  const int close_error = calls.close(source);
  error = error != 0 ? error : close_error;
  if (error != 0) {
    report_failure(messages, "read", input, error);
    return false;
  }
  if (*size > most_unseekable_bytes) {
    report_problem(messages, input, too_large_text);
    return false;
  }
  return true;
}

// Reads the palette `input` of `form`, whose `size` bytes are in held_bytes, as read_palette_as
// reads a file.
bool read_memory_as(std::size_t size, const char* input, const palette_form& form,
                    entry_sink entries, palette_warnings* warnings, std::FILE* messages) {
  memory_input held{size, 0};
  const palette_input_result result = read_entries_as(buffers, {read_memory, &held}, form, entries);
  if (!report_reading_of(messages, input, result)) {
    return false;
  }
  *warnings = result.warnings;
  return true;
}

// Hands on the listing and writes out `listing`'s own buffer: a failed write shows only then.
int finish_listing(std::FILE* listing) {
  int error = flush_text(out);
  errno = 0;
  if (error == 0 && std::fflush(listing) != 0) {
    error = last_error();
  }
  return error;
}

}  // namespace

bool colours_listing(colour_choice choice, const listing_environment& environment) {
  switch (choice) {
    case colour_choice::always:
      return true;
    case colour_choice::never:
      return false;
    case colour_choice::automatic:
      break;
  }
  const bool dumb = environment.term != nullptr && environment.term == dumb_terminal;
  const bool no_color = environment.no_color != nullptr && environment.no_color[0] != '\0';
  return environment.to_terminal && !dumb && !no_color;
}

listing_colours colours_of_listing(colour_choice choice, const listing_environment& environment,
                                   void (*enable_escapes)()) {
  if (!colours_listing(choice, environment)) {
    return listing_colours::none;
  }
  enable_escapes();
  for (const std::string_view term : true_colour_terms) {
    if (environment.colorterm != nullptr && environment.colorterm == term) {
      return listing_colours::true_colour;
    }
  }
  return listing_colours::palette_256;
}

int nearest_of_256(const swatch_colour& colour) {
  int steps[entry_values];
  int cube[entry_values];
  for (int i = 0; i < entry_values; ++i) {
    steps[i] = nearest_cube_step(colour.levels[i]);
    cube[i] = cube_levels[steps[i]];
  }
  const int sum = colour.levels[0] + colour.levels[1] + colour.levels[2];
  int grey_index = (sum / entry_values - first_grey + grey_step / 2) / grey_step;
  grey_index = grey_index < 0 ? 0 : grey_index >= greys ? greys - 1 : grey_index;
  const int grey_level = first_grey + grey_index * grey_step;
  const int grey[entry_values] = {grey_level, grey_level, grey_level};
  if (squared_distance(colour, grey) < squared_distance(colour, cube)) {
    return greys_start + grey_index;
  }
  return cube_start + (steps[0] * cube_side + steps[1]) * cube_side + steps[2];
}

int show_palette_file(const file_calls& calls, const char* input, listing_colours colours,
                      std::FILE* listing, std::FILE* messages) {
  return show_palette_as(calls, input, classic_form, colours, listing, messages);
}

int show_palette_as(const file_calls& system_calls, const char* input, const palette_form& form,
                    listing_colours colours, std::FILE* listing, std::FILE* messages) {
  // A FIFO with no writer is not waited for.
  const file_calls calls = calls_opening_at_once(system_calls);
  std::FILE* source = nullptr;
  int error = calls.open_input(input, &source);
  if (error != 0) {
    report_failure(messages, "open", input, error);
    return EXIT_FAILURE;
  }
  file_state read_state{};
  error = calls.state_of_open_file(source, &read_state);
  if (error != 0) {
    static_cast<void>(calls.close(source));
    report_failure(messages, "read", input, error);
    return EXIT_FAILURE;
  }
  const bool coloured = colours != listing_colours::none;
  listing_state state{&out, colours, level_reading::eight_bit};
  palette_warnings warnings{};
  palette_range range = empty_range();
  // The colours take the whole palette's range, so a first reading finds it: of the file, which
  // is then opened again, or of a pipe's bytes, held in memory.
  std::size_t held = 0;
  const bool in_memory = coloured && !read_state.regular;
  if (in_memory) {
    if (!read_into_memory(calls, source, input, &held, messages)) {
      return EXIT_FAILURE;
    }
    if (!read_memory_as(held, input, form, {take_into_range, &range}, &warnings, messages)) {
      return EXIT_FAILURE;
    }
  } else if (coloured && (!read_palette_as(buffers, calls, source, input, form,
                                           {take_into_range, &range}, &warnings, messages) ||
                          !open_palette_again(calls, input, read_state, &source, messages))) {
    return EXIT_FAILURE;
  }
  state.reading = reading_for(form, range);
  start_text(out, {calls.write, listing});
  if (coloured && range.entries != 0) {
    put_text(out, reading_text(state.reading));
    put_text(out, "\n");
  }
  const bool read =
      in_memory ? read_memory_as(held, input, form, {list_entry, &state}, &warnings, messages)
                : read_palette_as(buffers, calls, source, input, form, {list_entry, &state},
                                  &warnings, messages);
  error = finish_listing(listing);
  // A failed reading has said its one line.
  if (!read) {
    return EXIT_FAILURE;
  }
  if (error != 0) {
    report_failure(messages, "write", listing_name, error);
    return EXIT_FAILURE;
  }
  // The listing took as long as its reader: the file must still be the version it listed.
  if (!still_as_read(calls, input, read_state)) {
    report_changed_palette(messages, input);
    return EXIT_FAILURE;
  }
  print_warnings(messages, input, warnings, false);
  return EXIT_SUCCESS;
}
