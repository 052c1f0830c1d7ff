/*
 * Implements a byte source that reads from a string and a byte sink that collects into one, both
 * returning 0 or an errno value. Position, call counts and the planned failure live in the object
 * behind context, so separate objects do not disturb each other.
 */
#include "memory_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace test_support {

namespace {

void fill_past(char* buffer, std::size_t count, std::size_t capacity, std::string_view filler) {
  if (!filler.empty()) {
    const std::size_t size = std::min(capacity - count, filler.size());
    std::memcpy(buffer + count, filler.data(), size);
    return;
  }
  const std::size_t end = std::min(capacity, count + read_filler_size);
  for (std::size_t at = count; at < end; ++at) {
    buffer[at] = (at - count) % 2 == 0 ? '\n' : '\r';
  }
}

}  // namespace

int read_memory(void* context, char* buffer, std::size_t capacity, std::size_t* count) {
  auto& source = *static_cast<memory_source*>(context);
  ++source.reads;
  *count = 0;
  if (source.offset == source.fail_at) {
    if (source.first_failed_read == 0) {
      source.first_failed_read = source.reads;
    }
    if (source.fail_once) {
      source.fail_at = never;
    }
    fill_past(buffer, 0, capacity, source.past_data);
    return EIO;
  }
  // Stopping at fail_at makes a later read start exactly there: with 10 bytes, chunk 3 and fail_at
  // 4, reads give 3 bytes, then 1, then EIO.
  const std::size_t limit = std::min(source.fail_at, source.bytes.size());
  *count = std::min({capacity, source.chunk, limit - source.offset});
  std::memcpy(buffer, source.bytes.data() + source.offset, *count);
  fill_past(buffer, *count, capacity, source.past_data);
  source.offset += *count;
  return 0;
}

int write_memory(void* context, const char* bytes, std::size_t size) {
  auto& sink = *static_cast<memory_sink*>(context);
  ++sink.writes;
  // The inner min keeps the subtraction from wrapping once bytes has grown past fail_at. With
  // fail_at 5 and 3 bytes held, room is 2, so a write of 4 keeps 2 and fails.
  const std::size_t room = sink.fail_at - std::min(sink.fail_at, sink.bytes.size());
  sink.bytes.append(bytes, std::min(size, room));
  if (size <= room) {
    return 0;
  }
  if (sink.first_failed_write == 0) {
    sink.first_failed_write = sink.writes;
  }
  if (sink.fail_once) {
    sink.fail_at = never;
  }
  return ENOSPC;
}

}  // namespace test_support
