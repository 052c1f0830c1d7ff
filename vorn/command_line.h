// What a vorn command line asks for: `vorn palette INPUT OUTPUT` or `vorn stamp [--hidden] OUTPUT`.
#pragma once

enum class vorn_job { palette, stamp, wrong_call };

struct vorn_call {
  vorn_job job;
  const char* input;   // the palette, for vorn_job::palette
  const char* output;  // for vorn_job::palette and vorn_job::stamp
  bool hidden;         // --hidden, for vorn_job::stamp
};

// The one line that a wrong call gets on standard error.
inline constexpr const char* vorn_usage_line =
    "usage: vorn palette INPUT OUTPUT | vorn stamp [--hidden] OUTPUT (vorn --help tells more)\n";

// Reads the arguments after the program's name (--help and --version are answered before). An
// argument that starts with '-' is an option, up to a "--", after which every one is a path. An
// unknown subcommand or option, an empty path, or too few or too many paths, is a wrong call.
vorn_call parse_vorn_call(int argc, const char* const* argv);
