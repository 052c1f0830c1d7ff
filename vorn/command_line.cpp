#include "command_line.h"

#include <cstring>

namespace {

constexpr int most_paths = 2;

struct call_arguments {
  const char* paths[most_paths];
  int path_count;  // past most_paths when there were more
  bool hidden;
  bool bad_argument;  // an unknown option, or an empty path
};

// The paths and options after the subcommand; `takes_hidden` when --hidden is one of its options.
call_arguments read_arguments(int argc, const char* const* argv, bool takes_hidden) {
  call_arguments read{{nullptr, nullptr}, 0, false, false};
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    const char* const argument = argv[i];
    if (!options_done && argument[0] == '-') {
      if (std::strcmp(argument, "--") == 0) {
        options_done = true;
      } else if (takes_hidden && std::strcmp(argument, "--hidden") == 0) {
        read.hidden = true;
      } else {
        read.bad_argument = true;
      }
      continue;
    }
    if (argument[0] == '\0') {
      read.bad_argument = true;
    } else if (read.path_count < most_paths) {
      read.paths[read.path_count] = argument;
    }
    ++read.path_count;
  }
  return read;
}

}  // namespace

vorn_call parse_vorn_call(int argc, const char* const* argv) {
  const vorn_call wrong{vorn_job::wrong_call, nullptr, nullptr, false};
  const char* const subcommand = argc > 1 ? argv[1] : "";
  if (std::strcmp(subcommand, "palette") == 0) {
    const call_arguments read = read_arguments(argc, argv, false);
    if (read.bad_argument || read.path_count != 2) {
      return wrong;
    }
    return {vorn_job::palette, read.paths[0], read.paths[1], false};
  }
  if (std::strcmp(subcommand, "stamp") == 0) {
    const call_arguments read = read_arguments(argc, argv, true);
    if (read.bad_argument || read.path_count != 1) {
      return wrong;
    }
    return {vorn_job::stamp, nullptr, read.paths[0], read.hidden};
  }
  return wrong;
}
