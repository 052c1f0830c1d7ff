// Palette conversion: "o.pal" text in, C initializer list out, streamed in blocks.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const char* palette_input_file = "o.pal";
inline constexpr const char* palette_output_file = "o.c";

// Only the first 255 bytes of a palette line count.
inline constexpr std::size_t palette_line_limit = 255;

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

// The first I/O failure of a run. From then on the source is not read again and, after an output
// failure, the sink is not written again; after an input failure the entries already made are
// still handed to the sink.
struct io_status {
  failed_side side;
  int error;  // errno value when side is not none
};

// What the input looked like that a user should hear of; the list is made as for any input.
struct palette_warnings {
  bool byte_order_mark;  // the input starts with EF BB BF, which spoils the first value
  // The number of the first line (counted from 1) that holds an LF following no CR before the
  // input's end, such as LF-only lines or LF lines appended to CR LF ones; 0 when none does.
  // What follows such an LF reads as part of its line.
  std::uint64_t stray_line_feed_line;
};

struct conversion_result {
  io_status status;
  palette_warnings warnings;  // meaningful when the input was read to its end
};

inline constexpr std::size_t palette_block_size = std::size_t{128} * 1024;

// Room past the output block for the entries that fill it: the list is handed on in whole blocks.
inline constexpr std::size_t palette_output_slack = 256;

// The size of a memory page (4 KiB on the systems the tools run on), which each block starts on.
inline constexpr std::size_t palette_page_size = 4096;

// The work space of one conversion: its input and output blocks. It is large, so give it static
// or heap storage rather than a small stack. A conversion keeps all its state here and in its own
// frame: conversions with separate work spaces are independent of each other. The input block
// comes last, so that a read past its end leaves the work space, where a sanitizer sees it. Each
// block starts on a page, so that the system copies each page of the files into one page of a
// block, not two (at 10M lines, 48 ms of system time against 53 unaligned).
struct palette_buffers {
  alignas(palette_page_size) char output[palette_block_size + palette_output_slack];
  alignas(palette_page_size) char input[palette_block_size];
};

// Reads palette lines from `input` and writes the initializer list to `output`:
//   "{" CR LF, then " a, b, c," CR LF per line, then "}" CR LF.
// Lines end at CR (an LF right after it belongs to the line end); a byte 0x1A ends the input; only
// the first 255 bytes of a line count. The three fields are split at the first two spaces, read
// as numbers and narrowed to signed 16 bits. On a failure, what was written before it is handed
// to `output` (unless the output failed) and the "}" line is left out.
conversion_result convert_palette(palette_buffers& buffers, byte_source input, byte_sink output);
