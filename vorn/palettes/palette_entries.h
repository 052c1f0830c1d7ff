// A palette's entries as numbers, read by the very conversion that vorn palette makes, so that
// every command sees the same entries and the same warnings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "palette.h"

// Red, green and blue, as the list holds them.
inline constexpr int entry_values = 3;

struct palette_entry {
  std::uint64_t index;  // counted from 0, in palette order
  std::int16_t values[entry_values];
};

// Where the entries go: `take` is called once an entry, in palette order. A reader that reads
// entries in runs hands each run to `take_run`, where there is one, in one call, else each entry
// of it to `take`.
struct entry_sink {
  void (*take)(void* context, const palette_entry& entry);
  void* context;
  void (*take_run)(void* context, const palette_entry* entries, std::size_t count) = nullptr;
};

// Reads the palette from `input` as convert_palette does and hands each entry of its list to
// `entries`. The result is convert_palette's; on an input failure the entries read before it
// have been handed on.
conversion_result read_palette_entries(palette_buffers& buffers, byte_source input,
                                       entry_sink entries);
