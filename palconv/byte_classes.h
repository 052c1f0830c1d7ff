// Where a block's CR, space and non-digit bytes are, one bit a byte: bit i % 64 of word i / 64 for
// byte i. The converter's fast path finds its lines and fields in these masks.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t bits_per_word = 64;

// Words for the masks of `size` bytes, with one to spare past them so that 64 bits can be read
// from any byte's bit on.
inline constexpr std::size_t class_mask_words(std::size_t size) { return size / bits_per_word + 2; }

struct byte_class_masks {
  std::uint64_t* carriage_returns;
  std::uint64_t* spaces;
  std::uint64_t* non_digits;
};

// Sets the masks for bytes [0, size) of `bytes`; bits for the bytes past them up to the end of
// their word are set as for a NUL byte (a non-digit), and the spare word is cleared.
void classify_bytes(const char* bytes, std::size_t size, byte_class_masks masks);

// The 64 bits of `mask` from byte `from` on, bit 0 for byte `from`.
inline std::uint64_t mask_bits_from(const std::uint64_t* mask, std::size_t from) {
  const std::size_t word = from / bits_per_word;
  const auto shift = static_cast<unsigned>(from % bits_per_word);
  // Shifted in two steps so that a shift of 0 needs no branch and no 64-bit shift.
  return mask[word] >> shift | (mask[word + 1] << 1) << (bits_per_word - 1 - shift);
}
