#include "non_digit_mask.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t chunk = bits_per_word;
constexpr std::uint64_t all_bits = ~std::uint64_t{0};

using chunk_classifier = std::uint64_t (*)(const char* bytes);

std::uint64_t non_digits_bytewise(const char* bytes) {
  std::uint64_t non_digits = 0;
  for (std::size_t i = 0; i < chunk; ++i) {
    non_digits |= bytes[i] >= '0' && bytes[i] <= '9' ? 0 : std::uint64_t{1} << i;
  }
  return non_digits;
}

#if defined(__SSE2__)

// Sixteen bytes at a time: a byte is a digit when its distance from '0', as an unsigned byte, is at
// most 9; the compare gives 0xFF for each digit and movemask gathers their top bits.
std::uint64_t non_digits_sse2(const char* bytes) {
  const __m128i zero_digit = _mm_set1_epi8('0');
  const __m128i largest_distance = _mm_set1_epi8(9);
  std::uint64_t digits = 0;
  constexpr std::size_t lane = sizeof(__m128i);
  for (std::size_t part = 0; part < chunk / lane; ++part) {
    __m128i block{};
    std::memcpy(&block, bytes + lane * part, lane);
    const __m128i distance = _mm_sub_epi8(block, zero_digit);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(distance, largest_distance), distance);
    digits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(digit)))
              << (lane * part);
  }
  return ~digits;
}

constexpr chunk_classifier fastest_classifier = non_digits_sse2;

#else

constexpr chunk_classifier fastest_classifier = non_digits_bytewise;

#endif

// Marks the block a chunk at a time with `classify`.
void mark_with(chunk_classifier classify, const char* bytes, std::size_t size,
               std::uint64_t* non_digits) {
  const std::size_t whole_chunks = size / chunk;
  for (std::size_t word = 0; word < whole_chunks; ++word) {
    non_digits[word] = classify(bytes + word * chunk);
  }
  // The last, partial chunk is looked at in a copy padded with NUL bytes, which are non-digits.
  char last[chunk] = {};
  std::memcpy(last, bytes + whole_chunks * chunk, size - whole_chunks * chunk);
  non_digits[whole_chunks] = classify(last);
  non_digits[whole_chunks + 1] = all_bits;
}

}  // namespace

void mark_non_digits_bytewise(const char* bytes, std::size_t size, std::uint64_t* non_digits) {
  mark_with(non_digits_bytewise, bytes, size, non_digits);
}

void mark_non_digits(const char* bytes, std::size_t size, std::uint64_t* non_digits) {
  mark_with(fastest_classifier, bytes, size, non_digits);
}
