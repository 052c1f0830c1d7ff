#include "vector_lines.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VORN_VECTOR_LINES 1
#include <tmmintrin.h>
#endif

#if defined(VORN_VECTOR_LINES)

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::size_t most_digits = 4;
constexpr std::size_t lane = 16;
constexpr std::uint8_t no_byte = 0x80;  // a shuffle index that gives 0
constexpr std::string_view entry_start = " ";
constexpr std::string_view value_separator = ", ";
constexpr std::string_view entry_end = ",\r\n";

// Everything about a plain line that its three field lengths fix: where its separators are, which
// fields have more than one digit (and so may not start with 0), and how its entry is made: a
// shuffle that moves the digits to their places and zeroes the rest, then the fixed text ORed in.
struct line_layout {
  std::array<std::uint8_t, vector_entry_room> shuffle;
  std::array<std::uint8_t, vector_entry_room> fixed_text;
  std::array<std::uint8_t, lane> separators;  // " ", " ", CR, LF in their places, else 0
  std::uint32_t separator_bits;
  std::uint32_t long_field_starts;
  std::size_t entry_length;
};

constexpr std::size_t layout_index(std::size_t first, std::size_t second, std::size_t third) {
  return (first - 1) * most_digits * most_digits + (second - 1) * most_digits + (third - 1);
}

constexpr line_layout make_layout(std::size_t first, std::size_t second, std::size_t third) {
  line_layout layout{};
  layout.shuffle.fill(no_byte);
  std::size_t out = 0;
  const auto put_text = [&](std::string_view text) {
    for (const char c : text) {
      layout.fixed_text[out++] = static_cast<std::uint8_t>(c);
    }
  };
  std::size_t in = 0;
  const auto put_field = [&](std::size_t length, char separator) {
    layout.long_field_starts |= length > 1 ? std::uint32_t{1} << in : 0;
    for (std::size_t i = 0; i < length; ++i) {
      layout.shuffle[out++] = static_cast<std::uint8_t>(in++);
    }
    layout.separators[in] = static_cast<std::uint8_t>(separator);
    layout.separator_bits |= std::uint32_t{1} << in;
    ++in;
  };
  put_text(entry_start);
  put_field(first, ' ');
  put_text(value_separator);
  put_field(second, ' ');
  put_text(value_separator);
  put_field(third, '\r');
  put_text(entry_end);
  layout.separators[in] = '\n';
  layout.separator_bits |= std::uint32_t{1} << in;
  layout.entry_length = out;
  return layout;
}

constexpr std::array<line_layout, most_digits * most_digits * most_digits> make_layouts() {
  std::array<line_layout, most_digits * most_digits * most_digits> layouts{};
  for (std::size_t first = 1; first <= most_digits; ++first) {
    for (std::size_t second = 1; second <= most_digits; ++second) {
      for (std::size_t third = 1; third <= most_digits; ++third) {
        layouts[layout_index(first, second, third)] = make_layout(first, second, third);
      }
    }
  }
  return layouts;
}

constexpr auto layouts = make_layouts();

// The longest plain line, CR LF included, fills one 16-byte piece.
static_assert(3 * most_digits + 4 == lane);

__m128i load(const void* bytes) { return _mm_loadu_si128(static_cast<const __m128i*>(bytes)); }

std::uint32_t byte_flags(__m128i marks) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(marks));
}

}  // namespace

bool vector_lines_available() { return __builtin_cpu_supports("ssse3"); }

// The line's first three non-digits give its field lengths, and so its layout; the line is plain
// when the layout's separators (the third is the CR) are where it says and no long field starts
// with 0.
[[gnu::target("ssse3")]] vector_progress convert_plain_lines_by_vector(const char* bytes,
                                                                       std::size_t line,
                                                                       std::size_t last_start,
                                                                       char* to,
                                                                       const char* last_output) {
  const __m128i zero_digit = _mm_set1_epi8('0');
  const __m128i largest_distance = _mm_set1_epi8(9);
  while (line < last_start && to < last_output) {
    const __m128i text = load(bytes + line);
    const __m128i distance = _mm_sub_epi8(text, zero_digit);
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(distance, largest_distance), distance);
    std::uint32_t stops = ~byte_flags(digits) & 0xffffu;
    const auto first = static_cast<std::size_t>(std::countr_zero(stops));
    stops &= stops - 1;
    const auto second = static_cast<std::size_t>(std::countr_zero(stops));
    stops &= stops - 1;
    const auto cr = static_cast<std::size_t>(std::countr_zero(stops));
    // Field lengths less one; all are below 4 only when the OR of them is.
    const std::size_t first_less = first - 1;
    const std::size_t second_less = second - first - 2;
    const std::size_t third_less = cr - second - 2;
    if ((first_less | second_less | third_less) >= most_digits) {
      break;
    }
    const line_layout& layout = layouts[layout_index(first, second - first - 1, cr - second - 1)];
    const std::uint32_t separators_found =
        byte_flags(_mm_cmpeq_epi8(text, load(layout.separators.data())));
    const std::uint32_t zeros = byte_flags(_mm_cmpeq_epi8(text, zero_digit));
    if ((separators_found & layout.separator_bits) != layout.separator_bits ||
        (zeros & layout.long_field_starts) != 0) {
      break;
    }
    for (std::size_t half = 0; half < vector_entry_room; half += lane) {
      const __m128i placed = _mm_shuffle_epi8(text, load(layout.shuffle.data() + half));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + half),
                       _mm_or_si128(placed, load(layout.fixed_text.data() + half)));
    }
    to += layout.entry_length;
    line += cr + 2;
  }
  return {line, to};
}

#else

bool vector_lines_available() { return false; }

vector_progress convert_plain_lines_by_vector(const char*, std::size_t line, std::size_t, char* to,
                                              const char*) {
  return {line, to};
}

#endif
