// A sink that writes on a thread of its own, so the conversion makes the next blocks while the
// last ones are being written. It keeps no copy: it writes the caller's bytes in place, which the
// conversion leaves alone for palette_output_blocks - 1 writes after (see byte_sink).
#pragma once

#include <pthread.h>

#include <cstddef>

#include "palette.h"

enum class writer_mode { first_block, second_block, threaded, in_place };

struct pending_write {
  const char* bytes;
  std::size_t size;
};

// Its fields are the writer's own.
struct background_writer {
  byte_sink target;
  writer_mode mode;
  pthread_t thread;
  pthread_mutex_t lock;
  pthread_cond_t changed;  // a write was handed over or done, or the finish began
  pending_write pending[palette_output_blocks];
  std::size_t first;   // the oldest write handed over, done next
  std::size_t handed;  // writes handed over and not yet done
  bool finishing;
  int error;  // the target's first failure, or 0
};

// Sets `writer` up to pass what it is given on to `target`, in order. The first write is done in
// place, so a palette of one block never starts a thread; the thread starts with the second.
// Where no thread can be had, every write is done in place.
void start_background_writer(background_writer& writer, byte_sink target);

// A write to this sink returns once at most palette_output_blocks - 1 writes are left to do, with
// the errno value of an earlier write that failed or 0. After a failure nothing more reaches the
// target. The bytes must stay as they are until the write is done (at the latest at the finish).
byte_sink background_sink(background_writer& writer);

// Waits until every write handed over is done and ends the thread. Returns the target's first
// failure (which may be one no write to the sink has returned yet), or 0.
int finish_background_writer(background_writer& writer);
