/*
 * Feeds the format readers from a block that is refilled only once all its bytes have been taken.
 * `start` and `end` bound the untaken bytes, and fill_block is the one place that reads the
 * source, so its end and its errors are noted there and stay in force. Pieces are copied out
 * across refills; a line that spans blocks is gathered in `carry`.
 */
#include "format_input.h"

#include <cstring>

namespace {

// Adds `size` bytes at `bytes` to the line carried over a block's end, as far as it keeps them.
void carry_bytes(line_input& lines, const char* bytes, std::size_t size) {
  // `carried` never exceeds kept_line_length, so this cannot wrap; once the carry is full, further
  // bytes of the line are dropped.
  const std::size_t room = kept_line_length - lines.carried;
  const std::size_t kept = size < room ? size : room;
  std::memcpy(lines.carry + lines.carried, bytes, kept);
  lines.carried += kept;
}

}  // namespace

format_fault fault_at(format_fault_kind kind, std::uint64_t line) {
  format_fault fault{};
  fault.kind = kind;
  fault.line = line;
  return fault;
}

format_fault with_field(format_fault fault, std::string_view field) {
  // `field` has one byte more than fault_field_room, so the NUL fits even after a cut.
  const std::size_t size = field.size() < fault_field_room ? field.size() : fault_field_room;
  std::memcpy(fault.field, field.data(), size);
  fault.field[size] = '\0';
  return fault;
}

byte_input input_from(byte_source source, char* block, std::size_t capacity) {
  return {source, block, capacity, 0, 0, false, 0};
}

bool fill_block(byte_input& input) {
  // Loops so that a read's outcome is judged in one place: bytes end the loop, while an error or a
  // read of zero bytes returns false on the next turn.
  while (input.start == input.end) {
    if (input.at_end || input.error != 0) {
      return false;
    }
    std::size_t count = 0;
    input.error = input.source.read(input.source.context, input.block, input.capacity, &count);
    input.start = 0;
    input.end = input.error == 0 ? count : 0;
    input.at_end = input.error == 0 && count == 0;
  }
  return true;
}

// A short return means the end or a failed read; callers must look at `error` to tell which.
std::size_t take_bytes(byte_input& input, char* bytes, std::size_t size) {
  std::size_t taken = 0;
  while (taken < size && fill_block(input)) {
    const std::size_t held = input.end - input.start;
    const std::size_t piece = size - taken < held ? size - taken : held;
    std::memcpy(bytes + taken, input.block + input.start, piece);
    input.start += piece;
    taken += piece;
  }
  return taken;
}

void start_lines(line_input& lines, byte_source source, char* block, std::size_t capacity) {
  lines.bytes = input_from(source, block, capacity);
  lines.number = 0;
  lines.carried = 0;
}

bool next_line_across(line_input& lines, std::string_view* line) {
  byte_input& input = lines.bytes;
  // Whether the line has bytes from a block before, which may be none that it keeps.
  bool begun = false;
  while (fill_block(input)) {
    const char* const from = input.block + input.start;
    const std::size_t held = input.end - input.start;
    const auto* const line_end = static_cast<const char*>(std::memchr(from, '\n', held));
    if (line_end == nullptr) {
      carry_bytes(lines, from, held);
      input.start = input.end;
      begun = true;
      continue;
    }
    const auto size = static_cast<std::size_t>(line_end - from);
    input.start += size + 1;
    ++lines.number;
    // The whole line lies in the fresh block, so the view points there uncopied and holds only
    // until the next refill.
    if (!begun) {
      *line = line_of(from, size);
      return true;
    }
    // Joined before line_of runs, so a CR that ended the last block is still dropped when this one
    // starts with the LF.
    carry_bytes(lines, from, size);
    *line = line_of(lines.carry, lines.carried);
    lines.carried = 0;
    return true;
  }
  // A line cut off by a failed read is not given; one cut off by the end of the input is.
  if (!begun || input.error != 0) {
    return false;
  }
  ++lines.number;
  *line = line_of(lines.carry, lines.carried);
  lines.carried = 0;
  return true;
}
