// What a palette format's reader gives for bytes in memory: its entries, as "r g b" texts, and its
// result; for the tests of the readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format_input.h"
#include "memory_io.h"
#include "palette_entries.h"

namespace test_support {

struct format_read {
  format_result result;
  std::vector<std::string> entries;  // "r g b", in order
};

// An entry_sink that adds "r g b" to the std::vector<std::string> at `context`.
inline void take_entry_text(void* context, const palette_entry& entry) {
  auto& texts = *static_cast<std::vector<std::string>*>(context);
  texts.push_back(std::to_string(entry.values[0]) + " " + std::to_string(entry.values[1]) + " " +
                  std::to_string(entry.values[2]));
  if (entry.index + 1 != texts.size()) {
    texts.back() += " (misnumbered)";
  }
}

// Runs `reader`, a line reader or a byte reader, over `bytes` handed out `chunk` bytes a read,
// through a block of `block_size` bytes.
template <typename Input, typename Reader>
format_read read_with(Reader reader, std::string_view bytes, std::size_t chunk = never,
                      std::size_t block_size = 4096) {
  static char block[std::size_t{128} * 1024];
  memory_source source{bytes, chunk};
  format_read read{};
  static Input input;
  if constexpr (std::is_same_v<Input, line_input>) {
    start_lines(input, source_of(source), block, block_size);
  } else {
    input = input_from(source_of(source), block, block_size);
  }
  read.result = reader(input, {take_entry_text, &read.entries});
  return read;
}

}  // namespace test_support
