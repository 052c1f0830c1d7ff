/*
 * Wraps the system's file calls in functions that count themselves by kind and, at one planned
 * call, return a chosen error. calls_failing stores the plan, clears the counts and hands out the
 * table of wrappers; each wrapper then asks fails() exactly once, as asking both counts and
 * decides. The plan and counts are shared by all tables without a lock, so a later calls_failing
 * also changes what earlier tables do.
 */
#include "failing_file_calls.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace test_support {

namespace {

// Must match the number of file_call enumerators, whose values index made and the names in
// call_name.
constexpr std::size_t call_kinds = 10;

call_fault planned{file_call::open_input, 0, 0};
std::array<int, call_kinds> made{};

// Counts a call of `call`, and tells whether it is the one to fail.
bool fails(file_call call) {
  // Counting comes before the comparison, so nth starts at 1: with nth 2, the first call passes,
  // the second fails and the third passes.
  const int count = ++made[static_cast<std::size_t>(call)];
  return planned.error != 0 && planned.call == call && planned.nth == count;
}

const file_calls& real = system_file_calls;

int open_input(const char* path, std::FILE** file) {
  return fails(file_call::open_input) ? planned.error : real.open_input(path, file);
}
int create_new(const char* path, bool text_mode, std::FILE** file) {
  return fails(file_call::create_new) ? planned.error : real.create_new(path, text_mode, file);
}
int read(void* file, char* buffer, std::size_t capacity, std::size_t* count) {
  *count = 0;
  return fails(file_call::read) ? planned.error : real.read(file, buffer, capacity, count);
}
int write(void* file, const char* bytes, std::size_t size) {
  return fails(file_call::write) ? planned.error : real.write(file, bytes, size);
}
// A close that fails still closes, as std::fclose does.
int close(std::FILE* file) {
  const bool failing = fails(file_call::close);
  const int error = real.close(file);
  return failing ? planned.error : error;
}
int rename(const char* from, const char* to) {
  return fails(file_call::rename) ? planned.error : real.rename(from, to);
}
int remove(const char* path) {
  return fails(file_call::remove) ? planned.error : real.remove(path);
}
int make_directory(const char* path) {
  return fails(file_call::make_directory) ? planned.error : real.make_directory(path);
}
int state_of_open_file(std::FILE* file, file_state* state) {
  return fails(file_call::state_of_open_file) ? planned.error
                                              : real.state_of_open_file(file, state);
}
int state_of_name(const char* path, file_state* state) {
  return fails(file_call::state_of_name) ? planned.error : real.state_of_name(path, state);
}
// Counted as an open_input: it is one, that does not wait.
int open_input_now(const char* path, std::FILE** file) {
  return fails(file_call::open_input) ? planned.error : real.open_input_now(path, file);
}

}  // namespace

file_calls calls_failing(call_fault fault) {
  planned = fault;
  made = {};
  // Filled by position, so the order here must follow the members of file_calls.
  return {open_input,     create_new,         read,          write,         close, rename, remove,
          make_directory, state_of_open_file, state_of_name, open_input_now};
}

int calls_made(file_call call) { return made[static_cast<std::size_t>(call)]; }

const char* call_name(file_call call) {
  // In the order of the file_call enumerators, which serve as indexes.
  constexpr std::array<const char*, call_kinds> names = {
      "open_input",     "create_new",         "read",          "write", "close", "rename", "remove",
      "make_directory", "state_of_open_file", "state_of_name",
  };
  return names[static_cast<std::size_t>(call)];
}

}  // namespace test_support
