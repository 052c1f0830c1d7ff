#include "background_writer.h"

// The results of locking, waiting and signalling go unused: they fail only on a mutex or
// condition that was never set up, and these are set up before the thread starts.
namespace {

void lock(background_writer& writer) { static_cast<void>(pthread_mutex_lock(&writer.lock)); }
void unlock(background_writer& writer) { static_cast<void>(pthread_mutex_unlock(&writer.lock)); }
void wait_for_change(background_writer& writer) {
  static_cast<void>(pthread_cond_wait(&writer.changed, &writer.lock));
}
void tell_of_change(background_writer& writer) {
  static_cast<void>(pthread_cond_broadcast(&writer.changed));
}

int write_in_place(background_writer& writer, const char* bytes, std::size_t size) {
  if (writer.error == 0) {
    writer.error = writer.target.write(writer.target.context, bytes, size);
  }
  return writer.error;
}

// The thread: does the writes handed over, oldest first, until the finish finds none left. A
// write counts as handed over until it is done, and the failure ends the queue, so nothing
// reaches the target after one.
void* write_handed_blocks(void* context) {
  auto& writer = *static_cast<background_writer*>(context);
  lock(writer);
  for (;;) {
    while (writer.handed == 0 && !writer.finishing) {
      wait_for_change(writer);
    }
    if (writer.handed == 0) {
      break;
    }
    const pending_write next = writer.pending[writer.first];
    unlock(writer);
    const int error = writer.target.write(writer.target.context, next.bytes, next.size);
    lock(writer);
    if (writer.error == 0) {
      writer.error = error;
    }
    writer.handed = error == 0 ? writer.handed - 1 : 0;
    writer.first = (writer.first + 1) % palette_output_blocks;
    tell_of_change(writer);
  }
  unlock(writer);
  return nullptr;
}

bool start_thread(background_writer& writer) {
  if (pthread_mutex_init(&writer.lock, nullptr) != 0) {
    return false;
  }
  if (pthread_cond_init(&writer.changed, nullptr) != 0) {
    static_cast<void>(pthread_mutex_destroy(&writer.lock));
    return false;
  }
  if (pthread_create(&writer.thread, nullptr, write_handed_blocks, &writer) != 0) {
    static_cast<void>(pthread_cond_destroy(&writer.changed));
    static_cast<void>(pthread_mutex_destroy(&writer.lock));
    return false;
  }
  return true;
}

// Queues the write, then waits until the bytes of the write palette_output_blocks - 1 before it
// are done with: the conversion fills that block next.
int hand_over(background_writer& writer, const char* bytes, std::size_t size) {
  lock(writer);
  if (writer.error == 0) {
    writer.pending[(writer.first + writer.handed) % palette_output_blocks] = {bytes, size};
    ++writer.handed;
    tell_of_change(writer);
  }
  while (writer.handed == palette_output_blocks && writer.error == 0) {
    wait_for_change(writer);
  }
  const int error = writer.error;
  unlock(writer);
  return error;
}

int write_to_writer(void* context, const char* bytes, std::size_t size) {
  auto& writer = *static_cast<background_writer*>(context);
  if (writer.mode == writer_mode::first_block) {
    writer.mode = writer_mode::second_block;
    return write_in_place(writer, bytes, size);
  }
  if (writer.mode == writer_mode::second_block) {
    writer.mode =
        writer.error == 0 && start_thread(writer) ? writer_mode::threaded : writer_mode::in_place;
  }
  return writer.mode == writer_mode::threaded ? hand_over(writer, bytes, size)
                                              : write_in_place(writer, bytes, size);
}

}  // namespace

void start_background_writer(background_writer& writer, byte_sink target) {
  writer.target = target;
  writer.mode = writer_mode::first_block;
  writer.first = 0;
  writer.handed = 0;
  writer.finishing = false;
  writer.error = 0;
}

byte_sink background_sink(background_writer& writer) { return {write_to_writer, &writer}; }

int finish_background_writer(background_writer& writer) {
  if (writer.mode == writer_mode::threaded) {
    lock(writer);
    writer.finishing = true;
    tell_of_change(writer);
    unlock(writer);
    static_cast<void>(pthread_join(writer.thread, nullptr));
    static_cast<void>(pthread_cond_destroy(&writer.changed));
    static_cast<void>(pthread_mutex_destroy(&writer.lock));
    writer.mode = writer_mode::in_place;
  }
  return writer.error;
}
