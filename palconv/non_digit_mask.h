// Where a block's non-digit bytes are, one bit a byte: bit i % 64 of word i / 64 for byte i. The
// converter's fast path finds a line's separators in this mask instead of in its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t bits_per_word = 64;

// Words for the mask of `size` bytes, with one to spare past them.
inline constexpr std::size_t non_digit_mask_words(std::size_t size) {
  return size / bits_per_word + 2;
}

// Sets the mask for bytes [0, size) of `bytes`. The bits past them are all set, as for non-digit
// bytes, up to the end of the spare word: a scan for the next non-digits always finds at least 65
// of them at or past `size` before the mask ends.
using non_digit_marker = void (*)(const char* bytes, std::size_t size, std::uint64_t* non_digits);

// A byte at a time, on every processor.
void mark_non_digits_bytewise(const char* bytes, std::size_t size, std::uint64_t* non_digits);

// Sixteen bytes at a time with SSE2 where the compiler targets it, else the bytewise marker.
void mark_non_digits(const char* bytes, std::size_t size, std::uint64_t* non_digits);
