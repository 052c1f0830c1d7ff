// Text made a piece at a time into a block of its own and handed to a byte_sink in whole blocks:
// the output of a picture or a listing of any length in constant memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "palette.h"

inline constexpr std::size_t text_block_size = std::size_t{64} * 1024;

struct text_output {
  byte_sink sink;
  int error;  // the sink's first failure (an errno value); nothing more is written after it
  std::size_t used;
  char block[text_block_size];
};

// Starts `out` afresh on `sink`.
void start_text(text_output& out, byte_sink sink);
void put_text(text_output& out, std::string_view text);
void put_unsigned(text_output& out, std::uint64_t number);
void put_signed(text_output& out, std::int64_t number);
// `byte` as two lower-case hexadecimal digits.
void put_hex_byte(text_output& out, std::uint8_t byte);
// `number` right-aligned in `width` columns.
void put_aligned(text_output& out, std::int64_t number, std::size_t width);
// Hands on what is held; returns the first failure, or 0.
int flush_text(text_output& out);
