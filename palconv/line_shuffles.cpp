#include "line_shuffles.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VORN_LINE_SHUFFLES 1
#include <tmmintrin.h>
#endif

#if defined(VORN_LINE_SHUFFLES)

#include <algorithm>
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
// One compare with `checked_text` tests both: it holds the separators " ", " ", CR, LF in their
// places and a '0' at the start of each long field; all must match but those zeros.
struct alignas(64) line_layout {
  std::array<std::uint8_t, shuffled_entry_room> shuffle;
  std::array<std::uint8_t, shuffled_entry_room> fixed_text;
  std::array<std::uint8_t, lane> checked_text;
  std::uint32_t separator_bits;
  std::uint32_t checked_bits;  // the separators' and the long fields' first bytes
  std::size_t line_length;     // CR LF included
  std::size_t entry_length;
};

// A line's layout by its field lengths less one, two bits each.
constexpr std::size_t layout_index(std::size_t first_less, std::size_t second_less,
                                   std::size_t third_less) {
  return first_less << 4 | second_less << 2 | third_less;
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
  const auto put_separator = [&](char separator) {
    layout.checked_text[in] = static_cast<std::uint8_t>(separator);
    layout.separator_bits |= std::uint32_t{1} << in;
    ++in;
  };
  const auto put_field = [&](std::size_t length, char separator) {
    if (length > 1) {
      layout.checked_text[in] = '0';
      layout.checked_bits |= std::uint32_t{1} << in;
    }
    for (std::size_t i = 0; i < length; ++i) {
      layout.shuffle[out++] = static_cast<std::uint8_t>(in++);
    }
    put_separator(separator);
  };
  put_text(entry_start);
  put_field(first, ' ');
  put_text(value_separator);
  put_field(second, ' ');
  put_text(value_separator);
  put_field(third, '\r');
  put_text(entry_end);
  put_separator('\n');
  layout.checked_bits |= layout.separator_bits;
  layout.line_length = in;
  layout.entry_length = out;
  return layout;
}

constexpr std::array<line_layout, most_digits * most_digits * most_digits> make_layouts() {
  std::array<line_layout, most_digits * most_digits * most_digits> layouts{};
  for (std::size_t first = 1; first <= most_digits; ++first) {
    for (std::size_t second = 1; second <= most_digits; ++second) {
      for (std::size_t third = 1; third <= most_digits; ++third) {
        layouts[layout_index(first - 1, second - 1, third - 1)] = make_layout(first, second, third);
      }
    }
  }
  return layouts;
}

constexpr auto layouts = make_layouts();

constexpr std::size_t line_end_bytes = 2;  // CR LF
// An entry is its line and four bytes more: " " before it and a "," after each value.
constexpr std::size_t entry_growth = 4;

constexpr bool entries_grow_lines_by(std::size_t growth) {
  return std::ranges::all_of(layouts, [growth](const line_layout& layout) {
    return layout.entry_length == layout.line_length + growth;
  });
}
static_assert(entries_grow_lines_by(entry_growth));

// The longest plain line, CR LF included, fills one 16-byte piece.
static_assert(3 * most_digits + 4 == lane && shuffled_line_bytes == lane);
static_assert(shuffled_entry_room == 2 * lane);

__m128i load(const void* bytes) { return _mm_loadu_si128(static_cast<const __m128i*>(bytes)); }

std::uint32_t byte_flags(__m128i marks) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(marks));
}

}  // namespace

bool line_shuffles_available() { return __builtin_cpu_supports("ssse3"); }

// The line's first three non-digits give its field lengths, and so its layout; the line is plain
// when the layout's separators (the third is the CR) are where it says and no long field starts
// with 0. Where the next line starts and where its entry goes are worked out from the first CR
// alone, a shorter way than through the layout, so the next line need not wait for this one.
[[gnu::target("ssse3")]] shuffle_progress shuffle_plain_lines(const char* bytes, std::size_t line,
                                                              std::size_t last_start, char* to,
                                                              const char* last_output) {
  const __m128i zero_digit = _mm_set1_epi8('0');
  const __m128i largest_distance = _mm_set1_epi8(9);
  const __m128i carriage_return = _mm_set1_epi8('\r');
  // Past the 16 bytes, as if a 17th were a non-digit: the positions found are never past it.
  constexpr std::uint32_t beyond_the_bytes = std::uint32_t{1} << lane;
  while (line < last_start && to < last_output) {
    const __m128i text = load(bytes + line);
    const auto line_end = static_cast<unsigned>(
        std::countr_zero(byte_flags(_mm_cmpeq_epi8(text, carriage_return)) | beyond_the_bytes));
    const __m128i distance = _mm_sub_epi8(text, zero_digit);
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(distance, largest_distance), distance);
    std::uint32_t stops = (byte_flags(digits) ^ 0xffffu) | beyond_the_bytes;
    const auto first = static_cast<unsigned>(std::countr_zero(stops));
    stops &= stops - 1;
    const auto second = static_cast<unsigned>(std::countr_zero(stops | beyond_the_bytes));
    stops &= stops - 1;
    const auto cr = static_cast<unsigned>(std::countr_zero(stops | beyond_the_bytes));
    // Field lengths less one; all are below 4 only when their OR is, 4 being a power of two.
    const unsigned first_less = first - 1;
    const unsigned second_less = second - first - 2;
    const unsigned third_less = cr - second - 2;
    if ((first_less | second_less | third_less) >= most_digits) {
      break;
    }
    const line_layout& layout = layouts[layout_index(first_less, second_less, third_less)];
    const std::uint32_t matches =
        byte_flags(_mm_cmpeq_epi8(text, load(layout.checked_text.data())));
    if ((matches & layout.checked_bits) != layout.separator_bits) {
      break;
    }
    for (std::size_t half = 0; half < shuffled_entry_room; half += lane) {
      const __m128i placed = _mm_shuffle_epi8(text, load(layout.shuffle.data() + half));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + half),
                       _mm_or_si128(placed, load(layout.fixed_text.data() + half)));
    }
    // A plain line's CR is its first.
    line += line_end + line_end_bytes;
    to += line_end + line_end_bytes + entry_growth;
  }
  return {line, to};
}

#else

bool line_shuffles_available() { return false; }

shuffle_progress shuffle_plain_lines(const char*, std::size_t line, std::size_t, char* to,
                                     const char*) {
  return {line, to};
}

#endif
