#include "memory_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

int read_memory(void* context, char* buffer, std::size_t capacity, std::size_t* count) {
  auto& source = *static_cast<memory_source*>(context);
  ++source.reads;
  *count = 0;
  if (source.offset == source.fail_at) {
    if (source.fail_once) {
      source.fail_at = never;
    }
    return EIO;
  }
  // Stopping short at fail_at makes the next call start exactly there and fail.
  const std::size_t limit = std::min(source.fail_at, source.bytes.size());
  *count = std::min({capacity, source.chunk, limit - source.offset});
  std::memcpy(buffer, source.bytes.data() + source.offset, *count);
  source.offset += *count;
  return 0;
}

int write_memory(void* context, const char* bytes, std::size_t size) {
  auto& sink = *static_cast<memory_sink*>(context);
  ++sink.writes;
  // With fail_at 10 and 8 bytes held, a 5-byte write keeps 2 and then fails.
  const std::size_t room = sink.fail_at - std::min(sink.fail_at, sink.bytes.size());
  sink.bytes.append(bytes, std::min(size, room));
  if (size <= room) {
    return 0;
  }
  ++sink.failures;
  if (sink.fail_once) {
    sink.fail_at = never;
  }
  return ENOSPC;
}
