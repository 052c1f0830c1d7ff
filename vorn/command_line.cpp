#include "command_line.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "clock_override.h"

namespace {

constexpr int most_paths = 2;
constexpr std::string_view default_epoch_option = "--default-epoch=";

struct call_arguments {
  const char* paths[most_paths];
  int path_count;  // past most_paths when there were more
  bool hidden;
  const char* default_epoch;
  bool bad_argument;  // an unknown option, or an empty path
};

// Whether `argument` is --default-epoch=COUNT with a good COUNT, which it then points at.
bool read_default_epoch(const char* argument, const char** count) {
  const std::string_view text = argument;
  std::uint32_t ignored = 0;
  if (text.substr(0, default_epoch_option.size()) != default_epoch_option ||
      !parse_clock_count(text.substr(default_epoch_option.size()), &ignored)) {
    return false;
  }
  *count = argument + default_epoch_option.size();
  return true;
}

// The paths and options after the subcommand; `stamp_options` when --hidden and --default-epoch
// are among its options.
call_arguments read_arguments(int argc, const char* const* argv, bool stamp_options) {
  call_arguments read{{nullptr, nullptr}, 0, false, nullptr, false};
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    const char* const argument = argv[i];
    if (!options_done && argument[0] == '-') {
      if (std::strcmp(argument, "--") == 0) {
        options_done = true;
      } else if (stamp_options && std::strcmp(argument, "--hidden") == 0) {
        read.hidden = true;
      } else if (!stamp_options || !read_default_epoch(argument, &read.default_epoch)) {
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
  const vorn_call wrong{vorn_job::wrong_call, nullptr, nullptr, false, nullptr};
  const char* const subcommand = argc > 1 ? argv[1] : "";
  if (std::strcmp(subcommand, "palette") == 0) {
    const call_arguments read = read_arguments(argc, argv, false);
    if (read.bad_argument || read.path_count != 2) {
      return wrong;
    }
    return {vorn_job::palette, read.paths[0], read.paths[1], false, nullptr};
  }
  if (std::strcmp(subcommand, "stamp") == 0) {
    const call_arguments read = read_arguments(argc, argv, true);
    if (read.bad_argument || read.path_count != 1) {
      return wrong;
    }
    return {vorn_job::stamp, nullptr, read.paths[0], read.hidden, read.default_epoch};
  }
  return wrong;
}
