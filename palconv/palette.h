// Palette conversion: "o.pal" text in, C initializer list out, streamed in blocks.
#pragma once

#include <cstddef>

inline constexpr const char* palette_input_file = "o.pal";
inline constexpr const char* palette_output_file = "o.c";

// Where the bytes come from. `read` fills `buffer` with up to `capacity` bytes and stores how many
// in *count (0 at the end of the input); it returns 0, or an errno value when the read failed.
struct byte_source {
  int (*read)(void* context, char* buffer, std::size_t capacity, std::size_t* count);
  void* context;
};

// Where the bytes go. `write` takes all `size` bytes and returns 0, or an errno value when the
// write failed (some of the bytes may have got through).
struct byte_sink {
  int (*write)(void* context, const char* bytes, std::size_t size);
  void* context;
};

enum class failed_side { none, input, output };

// The first I/O failure of a run; once set, nothing more is read or written.
struct io_status {
  failed_side side;
  int error;  // errno value when side is not none
};

// Reads palette lines from `input` and writes the initializer list to `output`:
//   "{" CR LF, then " a, b, c," CR LF per line, then "}" CR LF.
// Lines end at CR (an LF right after it belongs to the line end); a byte 0x1A ends the input; only
// the first 255 bytes of a line count. The three fields are split at the first two spaces, read
// as numbers and narrowed to signed 16 bits. On a failure, what was written before it is handed
// to `output` (unless the output failed) and the "}" line is left out.
io_status convert_palette(byte_source input, byte_sink output);
