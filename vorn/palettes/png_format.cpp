/*
 * Walks a PNG byte stream chunk by chunk and hands its palette on only after IEND has been read
 * with a matching CRC. read_png_palette checks the signature, then has read_chunk fill one reused
 * png_chunk, first with IHDR and then with each chunk up to IEND. A palette's bytes are therefore
 * copied out before the next read overwrites them. The first read error or fault ends the walk
 * with nothing handed to the sink.
 */
#include "png_format.h"

#include <array>
#include <cstring>

namespace {

constexpr char png_signature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
constexpr std::size_t chunk_head_size = 8;  // the length and the type
constexpr std::size_t chunk_crc_size = 4;
constexpr std::size_t chunk_type_size = 4;
constexpr std::size_t header_size = 13;
constexpr std::size_t header_colour_type = 9;
constexpr std::uint8_t indexed_colour = 3;
constexpr std::size_t most_palette_entries = 256;
constexpr std::size_t most_palette_bytes = most_palette_entries * entry_values;
constexpr std::size_t skip_piece = 4096;

constexpr std::uint32_t crc_polynomial = 0xEDB88320U;

// The CRC of each byte value, as the bytes are taken lowest bit first.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) {
      // For n = 128 seven shifts bring the set bit down to 1 and the eighth folds the polynomial
      // in, so table[128] is 0xEDB88320 itself.
      c = (c & 1U) != 0 ? crc_polynomial ^ (c >> 1) : c >> 1;
    }
    table[n] = c;
  }
  return table;
}();

std::uint32_t big_endian_32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // The cast keeps a byte of 0x80 or more from being sign-extended over the bytes already
    // gathered.
    value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
  }
  return value;
}

// One chunk as read: its type, and the first bytes of its data that the palette needs.
struct png_chunk {
  // Four bytes with no terminating NUL, so it is compared and passed on with its size.
  char type[chunk_type_size];
  // The length the file declares, which can be far above `kept`.
  std::uint32_t length;
  char data[most_palette_bytes];
  std::size_t kept;  // the bytes of data held, at most sizeof data
};

bool is_type(const png_chunk& chunk, const char* type) {
  return std::memcmp(chunk.type, type, chunk_type_size) == 0;
}

format_result fault_of(format_fault_kind kind, std::uint64_t count = 0) {
  format_fault fault = fault_at(kind, 0);
  fault.count = count;
  return {0, fault};
}

// Reads the next chunk into `chunk` and checks its CRC: none when it is whole and sound.
format_result read_chunk(byte_input& input, png_chunk& chunk) {
  char head[chunk_head_size];
  if (take_bytes(input, head, chunk_head_size) != chunk_head_size) {
    return {input.error,
            input.error != 0 ? format_fault{} : fault_at(format_fault_kind::png_truncated, 0)};
  }
  chunk.length = big_endian_32(head);
  std::memcpy(chunk.type, head + 4, chunk_type_size);
  std::uint32_t crc = crc32_of(0, chunk.type, chunk_type_size);
  // An IDAT of 5000 bytes keeps 768 here; the loop below takes the other 4232 as 4096 and 136, for
  // the CRC alone.
  chunk.kept = chunk.length < sizeof chunk.data ? chunk.length : sizeof chunk.data;
  std::size_t taken = take_bytes(input, chunk.data, chunk.kept);
  crc = crc32_of(crc, chunk.data, taken);
  std::uint64_t read = taken;
  char piece[skip_piece];
  // A read of no bytes ends the loop, so input that stops early cannot spin here.
  while (taken != 0 && read < chunk.length) {
    const std::uint64_t left = chunk.length - read;
    taken = take_bytes(input, piece, left < skip_piece ? left : skip_piece);
    crc = crc32_of(crc, piece, taken);
    read += taken;
  }
  char stored[chunk_crc_size];
  if (read != chunk.length || take_bytes(input, stored, chunk_crc_size) != chunk_crc_size) {
    return {input.error,
            input.error != 0 ? format_fault{} : fault_at(format_fault_kind::png_truncated, 0)};
  }
  if (big_endian_32(stored) != crc) {
    return {0, with_field(fault_at(format_fault_kind::png_crc, 0), {chunk.type, chunk_type_size})};
  }
  return {};
}

bool failed(const format_result& result) {
  // Both are looked at because a failed read carries an empty fault.
  return result.error != 0 || result.fault.kind != format_fault_kind::none;
}

}  // namespace

std::uint32_t crc32_of(std::uint32_t crc, const char* bytes, std::size_t size) {
  // Inverting on entry undoes the inversion of the last return, which lets read_chunk carry one
  // CRC over the type and each piece.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc = crc_table[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xFFU] ^ (crc >> 8);
  }
  return ~crc;
}

format_result read_png_palette(byte_input& input, entry_sink entries) {
  char signature[sizeof png_signature];
  const std::size_t size = take_bytes(input, signature, sizeof signature);
  // Judged before the size, or a failed read would be reported as a wrong signature.
  if (input.error != 0) {
    return {input.error, {}};
  }
  if (size != sizeof signature || std::memcmp(signature, png_signature, size) != 0) {
    return fault_of(format_fault_kind::png_signature);
  }
  png_chunk chunk{};
  format_result result = read_chunk(input, chunk);
  if (failed(result)) {
    return result;
  }
  // The length test also guarantees that the colour type at offset 9 came from this chunk.
  if (!is_type(chunk, "IHDR") || chunk.length != header_size) {
    return fault_of(format_fault_kind::png_no_header);
  }
  const auto colour_type = static_cast<std::uint8_t>(chunk.data[header_colour_type]);
  if (colour_type != indexed_colour) {
    return fault_of(format_fault_kind::png_not_indexed, colour_type);
  }
  char palette[most_palette_bytes];
  std::size_t palette_size = 0;
  bool has_palette = false;
  for (;;) {
    result = read_chunk(input, chunk);
    if (failed(result)) {
      return result;
    }
    if (is_type(chunk, "IEND")) {
      break;
    }
    if (is_type(chunk, "PLTE")) {
      // The upper limit is the size of chunk.data, so a length that passes was kept whole and the
      // copy below reads only bytes of this chunk.
      if (chunk.length == 0 || chunk.length > most_palette_bytes ||
          chunk.length % entry_values != 0) {
        return fault_of(format_fault_kind::png_palette_size, chunk.length);
      }
      std::memcpy(palette, chunk.data, chunk.length);
      palette_size = chunk.length;
      has_palette = true;
    }
  }
  if (!has_palette) {
    return fault_of(format_fault_kind::png_no_palette);
  }
  palette_entry entry{};
  for (std::size_t at = 0; at < palette_size; at += entry_values) {
    for (int i = 0; i < entry_values; ++i) {
      // Through std::uint8_t a byte of 0xff becomes 255, not -1.
      entry.values[i] = static_cast<std::uint8_t>(palette[at + static_cast<std::size_t>(i)]);
    }
    entries.take(entries.context, entry);
    ++entry.index;
  }
  return {};
}
