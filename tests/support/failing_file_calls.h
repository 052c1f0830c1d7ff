// vorn's file-system calls with one of them made to fail, for faults that real files give only
// now and then (a failing close or rename) or not to root (a directory that cannot be written).
#pragma once

#include "file_calls.h"

namespace test_support {

enum class file_call {
  open_input,  // and open_input_now
  create_new,
  read,
  write,
  close,
  rename,
  remove,
  make_directory,
  state_of_open_file,
  state_of_name,
};

// The `nth` call (counted from 1) of kind `call` fails with `error`, doing nothing; every other
// call is the system's. An `error` of 0 fails none.
struct call_fault {
  file_call call;
  int error;
  int nth;
};

// The system's calls but for `fault`; the counts of calls start again from 0.
file_calls calls_failing(call_fault fault);

// How many calls of kind `call` were made, failed ones included, since calls_failing.
int calls_made(file_call call);

// The name of a kind of call, for test messages.
const char* call_name(file_call call);

}  // namespace test_support
