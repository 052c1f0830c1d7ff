// Fuzz target: the readers of the editors' palette formats, the format picked by the input's first
// byte. A reader gives the same entries and the same fault whether the file comes whole through a
// large block or a byte a read through a small one; every value is a byte, the entries are numbered
// in order, and only the text formats name a line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "memory_io.h"
#include "palette_formats.h"

using namespace test_support;

namespace {

constexpr palette_format formats[] = {palette_format::gpl, palette_format::jasc,
                                      palette_format::hex, palette_format::act,
                                      palette_format::png, palette_format::raw};

struct reading {
  std::vector<palette_entry> entries;
  format_result result;
};

void take(void* context, const palette_entry& entry) {
  auto& entries = *static_cast<std::vector<palette_entry>*>(context);
  check(entry.index == entries.size());
  for (const std::int16_t value : entry.values) {
    check(value >= 0 && value <= 255);
  }
  entries.push_back(entry);
}

reading read(palette_format format, std::string_view input, std::size_t most_per_read) {
  static palette_buffers buffers;
  memory_source source{input, most_per_read};
  reading found;
  found.result = read_formatted_palette(format, buffers, source_of(source), {take, &found.entries});
  return found;
}

bool same_entries(const std::vector<palette_entry>& a, const std::vector<palette_entry>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(a[i].values, b[i].values, sizeof a[i].values) != 0) {
      return false;
    }
  }
  return true;
}

bool same_fault(const format_fault& a, const format_fault& b) {
  return a.kind == b.kind && a.line == b.line && a.value == b.value && a.count == b.count &&
         a.counted == b.counted && std::strcmp(a.field, b.field) == 0;
}

bool is_text_format(palette_format format) {
  return format == palette_format::gpl || format == palette_format::jasc ||
         format == palette_format::hex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const palette_format format = formats[data[0] % (sizeof formats / sizeof formats[0])];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const reading whole = read(format, input, SIZE_MAX);
  const reading bytewise = read(format, input, 1);
  check(whole.result.error == 0 && bytewise.result.error == 0);
  check(same_entries(whole.entries, bytewise.entries));
  check(same_fault(whole.result.fault, bytewise.result.fault));
  const bool faulty = whole.result.fault.kind != format_fault_kind::none;
  check(!faulty || (whole.result.fault.line != 0) == is_text_format(format));
  return 0;
}
