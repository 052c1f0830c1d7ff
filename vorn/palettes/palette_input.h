// The palette side of vorn's commands: opening the palette of a run, never when the run's output
// is the palette itself, telling whether it stayed as it was read, and its warnings.
#pragma once

#include <cstdio>

#include "file_calls.h"
#include "palette.h"
#include "palette_entries.h"
#include "palette_formats.h"

// Opens the palette `input` of a run that writes `output` into *source, with its state in
// *state. When `output` is `input` under any name, or when that cannot be told, or when `input`
// cannot be opened, prints the run's one line and returns false, with nothing open; a palette
// that cannot be opened also removes the old `output`, which is no output of this run.
bool open_palette_for(const file_calls& calls, const char* input, const char* output,
                      std::FILE** source, file_state* state, std::FILE* messages);

// Opens `input` again for a second reading, into *source, when it is still the version `read`
// that the first reading opened; else prints the run's one line and returns false, with nothing
// open. `read` is a regular file: a second reading of anything else would find other bytes.
bool open_palette_again(const file_calls& calls, const char* input, const file_state& read,
                        std::FILE** source, std::FILE* messages);

// Whether `input` as it is named now is the version `read`: a regular file that was edited,
// replaced or removed meanwhile is not.
bool still_as_read(const file_calls& calls, const char* input, const file_state& read);

// "vorn: INPUT: changed while it was read; run the command again".
void report_changed_palette(std::FILE* messages, const char* input);

// Prints the one line refusing `input` as no regular file, for a command that reads it twice.
void report_palette_not_regular(std::FILE* messages, const char* input);

// What a reading of a palette found: a failed read (an errno value), the classic format's
// warnings, or another format's fault.
struct palette_input_result {
  int error;
  palette_warnings warnings;
  format_fault fault;
};

// Reads a palette of `form` from `bytes`, with `buffers`, handing its entries to `entries`: the
// classic format with its warnings, another with none, its values made 6-bit levels under
// --levels=6.
palette_input_result read_entries_as(palette_buffers& buffers, byte_source bytes,
                                     const palette_form& form, entry_sink entries);

// Prints the run's one line for what the reading `result` of `input` found at fault and returns
// false; returns true when it found none.
bool report_reading_of(std::FILE* messages, const char* input, const palette_input_result& result);

// Reads the palette `input` through `source`, with `buffers`, handing its entries to `entries`,
// and closes `source`; its warnings go to *warnings. A read or a close that fails prints the
// run's one line and returns false.
bool read_palette_through(palette_buffers& buffers, const file_calls& calls, std::FILE* source,
                          const char* input, entry_sink entries, palette_warnings* warnings,
                          std::FILE* messages);

// read_palette_through for a palette of `form` (read_entries_as); a fault of the file is printed
// as its one line, which returns false.
bool read_palette_as(palette_buffers& buffers, const file_calls& calls, std::FILE* source,
                     const char* input, const palette_form& form, entry_sink entries,
                     palette_warnings* warnings, std::FILE* messages);

bool any_warning(const palette_warnings& warnings);

// Prints each warning as a compiler does, under `input`'s name, as a warning or, with
// `as_errors`, as an error.
void print_warnings(std::FILE* messages, const char* input, const palette_warnings& warnings,
                    bool as_errors);
