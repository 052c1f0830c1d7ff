#include "byte_classes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t chunk = bits_per_word;

struct chunk_classes {
  std::uint64_t carriage_returns;
  std::uint64_t spaces;
  std::uint64_t non_digits;
};

#if defined(__SSE2__)

// Sixteen bytes at a time: a compare gives 0xFF for each byte that matches and movemask gathers
// their top bits. A byte is a digit when its distance from '0', as an unsigned byte, is at most 9.
chunk_classes classify_chunk(const char* bytes) {
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i zero_digit = _mm_set1_epi8('0');
  const __m128i largest_distance = _mm_set1_epi8(9);
  chunk_classes classes{0, 0, 0};
  constexpr std::size_t lane = sizeof(__m128i);
  for (std::size_t part = 0; part < chunk / lane; ++part) {
    __m128i block{};
    std::memcpy(&block, bytes + lane * part, lane);
    const __m128i distance = _mm_sub_epi8(block, zero_digit);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(distance, largest_distance), distance);
    const std::size_t shift = lane * part;
    const auto flags = [](__m128i marks) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(marks)));
    };
    classes.carriage_returns |= flags(_mm_cmpeq_epi8(block, carriage_return)) << shift;
    classes.spaces |= flags(_mm_cmpeq_epi8(block, space)) << shift;
    classes.non_digits |= (~flags(digit) & 0xffffu) << shift;
  }
  return classes;
}

#else

chunk_classes classify_chunk(const char* bytes) {
  chunk_classes classes{0, 0, 0};
  for (std::size_t i = 0; i < chunk; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char c = bytes[i];
    classes.carriage_returns |= c == '\r' ? bit : 0;
    classes.spaces |= c == ' ' ? bit : 0;
    classes.non_digits |= c >= '0' && c <= '9' ? 0 : bit;
  }
  return classes;
}

#endif

void store(const chunk_classes& classes, std::size_t word, byte_class_masks masks) {
  masks.carriage_returns[word] = classes.carriage_returns;
  masks.spaces[word] = classes.spaces;
  masks.non_digits[word] = classes.non_digits;
}

}  // namespace

void classify_bytes(const char* bytes, std::size_t size, byte_class_masks masks) {
  const std::size_t whole_chunks = size / chunk;
  for (std::size_t word = 0; word < whole_chunks; ++word) {
    store(classify_chunk(bytes + word * chunk), word, masks);
  }
  // The last, partial chunk is classified from a copy padded with NUL bytes.
  char last[chunk] = {};
  std::memcpy(last, bytes + whole_chunks * chunk, size - whole_chunks * chunk);
  store(classify_chunk(last), whole_chunks, masks);
  store({0, 0, 0}, whole_chunks + 1, masks);
}
