// What a vorn command line asks for: `vorn palette INPUT OUTPUT` or
// `vorn stamp [--hidden] [--default-epoch=COUNT] OUTPUT`.
#pragma once

enum class vorn_job { palette, stamp, wrong_call };

struct vorn_call {
  vorn_job job;
  const char* input;   // the palette, for vorn_job::palette
  const char* output;  // for vorn_job::palette and vorn_job::stamp
  bool hidden;         // --hidden, for vorn_job::stamp
  // --default-epoch=COUNT, for vorn_job::stamp: the count to stamp when SOURCE_DATE_EPOCH is not
  // set; null when not given.
  const char* default_epoch;
};

// The one line that a wrong call gets on standard error.
inline constexpr const char* vorn_usage_line =
    "usage: vorn palette INPUT OUTPUT | vorn stamp [--hidden] [--default-epoch=COUNT] OUTPUT\n";

// Reads the arguments after the program's name (--help and --version are answered before). An
// argument that starts with '-' is an option, up to a "--", after which every one is a path. An
// unknown subcommand or option, an empty path, a COUNT that is no clock count (decimal digits,
// 0 to 4294967295), or too few or too many paths, is a wrong call.
vorn_call parse_vorn_call(int argc, const char* const* argv);
