// The palette of an indexed-colour PNG image: its PLTE chunk, with every chunk's CRC checked up to
// its IEND chunk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format_input.h"
#include "palette_entries.h"

// The CRC-32 of `size` bytes at `bytes` taken on from `crc`, the CRC of the bytes before them (0
// for none), as PNG and zlib compute it.
std::uint32_t crc32_of(std::uint32_t crc, const char* bytes, std::size_t size);

// Reads a PNG file and hands the entries of its PLTE chunk to `entries` once the whole file has
// proved sound: the PNG signature, an IHDR chunk first, of colour type 3 (indexed), a PLTE chunk
// of 1 to 256 entries, an IEND chunk, and every chunk's CRC.
format_result read_png_palette(byte_input& input, entry_sink entries);
