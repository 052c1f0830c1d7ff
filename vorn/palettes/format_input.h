// The bytes of a palette file read in blocks, as lines or as pieces of a given size: what the
// readers of the palette formats (palette_formats.h) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "palette.h"

// Only the first bytes of a line up to this many are kept: enough for any entry of a text format,
// the rest of a longer line (a long name or comment) is passed over.
inline constexpr std::size_t kept_line_length = 4096;

// What is wrong with a palette file that one of the formats' readers refused.
enum class format_fault_kind {
  none,
  no_gimp_header,    // the first line is no "GIMP Palette"
  no_jasc_header,    // the first two lines are no "JASC-PAL" and "0100"
  no_jasc_count,     // `field` on the third line is no count
  jasc_too_few,      // the file ends after `count` of the `counted` entries
  jasc_too_many,     // an entry past the `counted` ones
  no_value,          // the entry has no value `value` (0 red, 1 green, 2 blue)
  not_a_number,      // value `value`, `field`, is no decimal number
  over_255,          // value `value`, `field`, is over 255
  extra_text,        // `field` follows an entry's three values where the format takes none
  not_hex_colour,    // `field` is no six hex digits
  act_size,          // the file is `count` bytes, neither 768 nor 772
  act_count,         // the table counts `count` entries, over 256
  png_signature,     // the file starts with no PNG signature
  png_truncated,     // the file ends before its IEND chunk
  png_crc,           // the chunk `field` fails its CRC
  png_no_header,     // the first chunk is no IHDR of 13 bytes
  png_not_indexed,   // the image's colour type `count` is not indexed-colour (3)
  png_no_palette,    // the indexed image has no PLTE chunk
  png_palette_size,  // the PLTE chunk's `count` bytes are no 1 to 256 entries
  raw_size,          // the file's `count` bytes are no multiple of 3
};

// The bytes of `field` that a fault's line shows, at most.
inline constexpr std::size_t fault_field_room = 40;

struct format_fault {
  format_fault_kind kind;
  std::uint64_t line;  // of a text format's fault, counted from 1; 0 for the whole file
  int value;           // which value of the entry
  std::uint64_t count;
  std::uint64_t counted;
  char field[fault_field_room + 1];  // the text at fault, cut, NUL-terminated
};

// What a reader found: a failed read (an errno value), else a fault or none. The entries before
// either have been handed on.
struct format_result {
  int error;
  format_fault fault;
};

// A fault of `kind` on `line`.
format_fault fault_at(format_fault_kind kind, std::uint64_t line);

// `fault` with `field` as its text at fault.
format_fault with_field(format_fault fault, std::string_view field);

// A byte_source read a block at a time into `block`.
struct byte_input {
  byte_source source;
  char* block;
  std::size_t capacity;
  std::size_t start;  // the first byte not yet taken
  std::size_t end;    // past the last byte read
  bool at_end;        // the source has given its last byte
  int error;          // the errno value of a failed read; nothing more is read after it
};

// Starts `input` on `source`, with the block `block` of `capacity` bytes.
byte_input input_from(byte_source source, char* block, std::size_t capacity);

// Reads the next block when every byte read has been taken. False at the end of the input or on
// a failed read (then `error` is set).
bool fill_block(byte_input& input);

// Copies the next `size` bytes, or as many as the input still holds, to `bytes`; returns how many.
std::size_t take_bytes(byte_input& input, char* bytes, std::size_t size);

// Lines ended by LF, a CR before the LF left out, numbered from 1.
struct line_input {
  byte_input bytes;
  std::uint64_t number;  // of the line last given; 0 before the first
  std::size_t carried;   // the bytes of a line begun in the block before
  char carry[kept_line_length];
};

// Starts `lines` on `source`, with the block `block` of `capacity` bytes.
void start_lines(line_input& lines, byte_source source, char* block, std::size_t capacity);

// `size` bytes at `text`, a line without its LF, as a line is given: without one CR at its end,
// and no longer than kept_line_length.
inline std::string_view line_of(const char* text, std::size_t size) {
  if (size > 0 && text[size - 1] == '\r') {
    --size;
  }
  return {text, size < kept_line_length ? size : kept_line_length};
}

// The first LF of the `size` bytes at `bytes`, or null: eight bytes a step, then one, as most
// lines are short, for which a call of memchr costs more than the search.
inline const char* find_line_feed(const char* bytes, std::size_t size) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t highs = 0x8080808080808080U;
  constexpr std::uint64_t line_feeds = ones * '\n';
  const char* at = bytes;
  const char* const end = bytes + size;
  while (end - at >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t x = word ^ line_feeds;
    // A byte of x is zero where the word holds an LF; the lowest such byte is found exactly.
    if (((x - ones) & ~x & highs) != 0) {
      break;
    }
    at += 8;
  }
  for (; at != end; ++at) {
    if (*at == '\n') {
      return at;
    }
  }
  return nullptr;
}

// next_line for a line that the block does not hold whole.
bool next_line_across(line_input& lines, std::string_view* line);

// The next line into *line, without its line end and cut to kept_line_length bytes; a last line
// needs no line end. False at the end of the input or on a failed read. Inline: a line that the
// block holds, as most do, costs one search.
inline bool next_line(line_input& lines, std::string_view* line) {
  byte_input& input = lines.bytes;
  const char* const from = input.block + input.start;
  const std::size_t held = input.end - input.start;
  const char* const line_end = find_line_feed(from, held);
  if (line_end == nullptr) {
    return next_line_across(lines, line);
  }
  const auto size = static_cast<std::size_t>(line_end - from);
  input.start += size + 1;
  ++lines.number;
  *line = line_of(from, size);
  return true;
}
