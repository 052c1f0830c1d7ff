// Fuzz target: any input converts to the list and warnings that the reference converter gives,
// with either line scanner and whether the input arrives in large blocks or one byte a read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memory_io.h"
#include "named_scanners.h"
#include "palette_with_scanner.h"
#include "reference_palette.h"

using namespace test_support;

namespace {

// Converts all of `input`, handed out at most `most_per_read` bytes a read, and checks it against
// `expected`.
void check_conversion(std::string_view input, std::size_t most_per_read, line_scanner scan,
                      const reference::palette_result& expected) {
  static palette_buffers buffers;
  memory_source source{input, most_per_read};
  memory_sink sink;
  const conversion_result result =
      convert_palette_with_scanner(buffers, source_of(source), sink_of(sink), scan);
  check(result.status.side == failed_side::none);
  check(sink.bytes == expected.list);
  check(result.warnings.byte_order_mark == expected.byte_order_mark);
  check(result.warnings.stray_line_feed_line == expected.stray_line_feed_line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const reference::palette_result expected = reference::convert_palette(input);
  for (const named_scanner& scanner : both_scanners) {
    check_conversion(input, SIZE_MAX, scanner.scan, expected);
  }
  // One byte a read takes the general path for every line.
  check_conversion(input, 1, fastest_line_scanner, expected);
  return 0;
}
