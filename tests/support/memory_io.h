// In-memory byte sources and sinks for tests and fuzz targets, with failures made to order.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "palette.h"

namespace test_support {

inline constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
inline constexpr std::size_t read_filler_size = 64;

// Hands out `bytes` at most `chunk` at a time. The reads stop short at offset `fail_at`: the read
// that starts there fails instead (once when `fail_once`, then the rest follows; else for good).
// Past the bytes a read hands out, it fills up to read_filler_size more of the buffer with LF and
// CR bytes in turn, or with `past_data` where that is given, as stale bytes of an earlier read
// would lie there, so a reader that looks past the end of its data finds line ends there and goes
// visibly wrong.
struct memory_source {
  std::string_view bytes;
  std::size_t chunk = never;
  std::size_t fail_at = never;
  bool fail_once = false;
  std::string_view past_data = {};
  std::size_t offset = 0;
  int reads = 0;
  int first_failed_read = 0;  // its number, counted from 1; 0 while none has failed
};

// A byte_source read from the memory_source at `context`.
int read_memory(void* context, char* buffer, std::size_t capacity, std::size_t* count);

// Collects what is written. The write that would pass `fail_at` bytes in all keeps what fits and
// fails; with `fail_once` only that write fails, and later writes are kept whole.
struct memory_sink {
  std::string bytes;
  std::size_t fail_at = never;
  bool fail_once = false;
  int writes = 0;
  int first_failed_write = 0;  // its number, counted from 1; 0 while none has failed
};

// A byte_sink write into the memory_sink at `context`.
int write_memory(void* context, const char* bytes, std::size_t size);

// The converter's source and sink for these.
inline byte_source source_of(memory_source& source) { return {read_memory, &source}; }
inline byte_sink sink_of(memory_sink& sink) { return {write_memory, &sink}; }

}  // namespace test_support
