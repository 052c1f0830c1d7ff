// What vorn writes of a palette read in any format: the list, in the classic conversion's own
// layout, so that a host includes it as it includes any list, and a GIMP palette of its colours.
#pragma once

#include <cstdint>

#include "palette_entries.h"
#include "palette_reading.h"
#include "text_output.h"

// Starts the list on `out`: "{" CR LF.
void begin_list(text_output& out);

// An entry_sink that adds the entry " a, b, c," CR LF to the list of the text_output at `context`.
void take_list_entry(void* context, const palette_entry& entry);

// take_list_entry for each of the `count` entries at `entries`: an entry_sink's take_run.
void take_list_entries(void* context, const palette_entry* entries, std::size_t count);

// The entry_sink of the list on `out`, which takes runs of entries too.
entry_sink list_sink(text_output& out);

// Ends the list with "}" CR LF and hands all of it on; returns the sink's first failure, or 0.
int end_list(text_output& out);

// Starts a GIMP palette named `name` on `out`: its header, its name (control bytes made spaces)
// and 16 columns, as the picture's rows.
void begin_gimp_palette(text_output& out, std::string_view name);

// Adds the colour `colour` of the entry numbered `index`: "R G B", each right-aligned in 3
// columns, a tab and the name "Index N", LF.
void put_gimp_colour(text_output& out, std::uint64_t index, const swatch_colour& colour);
