// What the converter's fast path needs to know of the bytes a line starts with: which are digits,
// and which are spaces or '0's (a separator must be a space, and a long field must not start with
// a '0'); and where the lines of a longer span of bytes end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes looked at a line: a plain line, "9999 9999 9999" CR LF, is at most 16.
inline constexpr std::size_t line_window = 16;

// The bytes whose CRs are found at once, one bit each in a 64-bit word.
inline constexpr std::size_t line_ends_span = 64;

// Facts of the 16 bytes from a line's start, one bit a byte: bit i for byte i.
struct line_bits {
  std::uint32_t digits;            // '0' to '9'
  std::uint32_t spaces_and_zeros;  // ' ' and '0' bytes
};

// A byte is ' ' or '0' exactly when it is '0' with this bit set: they differ in this bit alone.
inline constexpr unsigned char space_zero_difference = ' ' ^ '0';

// A scanner's two scans: the line bits of the 16 bytes from `bytes`, and the CRs of the 64 bytes
// from `bytes` (bit i for byte i); all the bytes must be readable.
struct line_scanner {
  line_bits (*window)(const char* bytes);
  std::uint64_t (*line_ends)(const char* bytes);
};

// The scanners are defined here, so that the converter can have them inlined.

namespace line_scan_detail {

constexpr std::size_t word_bytes = 8;
constexpr std::uint64_t each_byte = 0x0101010101010101;
constexpr std::uint64_t low_nibbles = 0x0f * each_byte;
constexpr std::uint64_t high_nibbles = 0xf0 * each_byte;
constexpr std::uint64_t low_seven_bits = 0x7f * each_byte;
constexpr std::uint64_t top_bits = 0x80 * each_byte;

// Bytes 0 to 7 from `bytes` as bits 0-7 to 56-63, whatever the processor's byte order; compilers
// make it one load where the order is little-endian.
inline std::uint64_t little_endian_word(const char* bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < word_bytes; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return word;
}

// The top bit of each byte of `word` that is not zero, and no other bit. The sum of a byte's low
// seven bits and 0x7f reaches the top bit exactly when they are not all zero, and carries no
// further.
inline std::uint64_t top_bits_of_nonzero_bytes(std::uint64_t word) {
  return (((word & low_seven_bits) + low_seven_bits) | word) & top_bits;
}

// Byte i's top bit, for each byte of `top`, as bit i of the result. Multiplied, bit 8i + 7 lands on
// bit 56 + i, and no two partial products meet, so no carry disturbs it.
inline std::uint32_t gathered(std::uint64_t top) {
  constexpr std::uint64_t gather = 0x0102040810204080;
  return static_cast<std::uint32_t>(((top >> 7) * gather) >> 56);
}

// Bit i set for each byte i of `word` that is `byte`.
inline std::uint32_t bytes_equal_to(std::uint64_t word, char byte) {
  const std::uint64_t differ = word ^ (static_cast<unsigned char>(byte) * each_byte);
  return gathered(~top_bits_of_nonzero_bytes(differ) & top_bits);
}

// A byte is a digit when its high nibble is 3 and its low nibble, plus 6, stays below 16.
inline line_bits scan_word(const char* bytes) {
  const std::uint64_t word = little_endian_word(bytes);
  const std::uint64_t not_digit = ((word & high_nibbles) ^ (0x30 * each_byte)) |
                                  (((word & low_nibbles) + 6 * each_byte) & high_nibbles);
  return {gathered(~top_bits_of_nonzero_bytes(not_digit) & top_bits),
          bytes_equal_to(word | (space_zero_difference * each_byte), '0')};
}

}  // namespace line_scan_detail

// A 64-bit word at a time, on every processor.
inline line_bits scan_line_portably(const char* bytes) {
  const line_bits low = line_scan_detail::scan_word(bytes);
  const line_bits high = line_scan_detail::scan_word(bytes + line_scan_detail::word_bytes);
  return {low.digits | high.digits << line_scan_detail::word_bytes,
          low.spaces_and_zeros | high.spaces_and_zeros << line_scan_detail::word_bytes};
}

inline std::uint64_t scan_line_ends_portably(const char* bytes) {
  std::uint64_t ends = 0;
  for (std::size_t i = 0; i < line_ends_span; i += line_scan_detail::word_bytes) {
    const std::uint64_t word = line_scan_detail::little_endian_word(bytes + i);
    ends |= std::uint64_t{line_scan_detail::bytes_equal_to(word, '\r')} << i;
  }
  return ends;
}

#if defined(__SSE2__)

// Bit i set for each byte i of `bytes` that is 0xFF.
inline std::uint32_t marked_bytes(__m128i bytes) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// One 16-byte compare with SSE2: moved down by '0' - 0x80, as signed bytes, the digits are -128
// to -119 and every other byte is above; the compares give 0xFF for each digit and for each space
// or '0', and movemask gathers their top bits.
inline line_bits scan_line(const char* bytes) {
  __m128i window{};
  std::memcpy(&window, bytes, line_window);
  constexpr int digits_to_lowest = 0x80 - '0';
  constexpr int above_digits = -0x80 + 10;
  const __m128i moved = _mm_add_epi8(window, _mm_set1_epi8(static_cast<char>(digits_to_lowest)));
  const __m128i digit = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(above_digits)));
  const __m128i space_or_zero =
      _mm_cmpeq_epi8(_mm_or_si128(window, _mm_set1_epi8(static_cast<char>(space_zero_difference))),
                     _mm_set1_epi8('0'));
  return {marked_bytes(digit), marked_bytes(space_or_zero)};
}

// Four 16-byte compares with SSE2.
inline std::uint64_t scan_line_ends(const char* bytes) {
  std::uint64_t ends = 0;
  for (std::size_t i = 0; i < line_ends_span; i += line_window) {
    __m128i part{};
    std::memcpy(&part, bytes + i, line_window);
    ends |= std::uint64_t{marked_bytes(_mm_cmpeq_epi8(part, _mm_set1_epi8('\r')))} << i;
  }
  return ends;
}

#else

// Where the compiler targets no SSE2, the portable scanner.
inline line_bits scan_line(const char* bytes) { return scan_line_portably(bytes); }
inline std::uint64_t scan_line_ends(const char* bytes) { return scan_line_ends_portably(bytes); }

#endif

// The build's fastest scans, and the ones of every processor.
inline constexpr line_scanner fastest_line_scanner{scan_line, scan_line_ends};
inline constexpr line_scanner portable_line_scanner{scan_line_portably, scan_line_ends_portably};
