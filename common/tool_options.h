// The two options each tool answers: --help (or -h) and --version, as the first argument only.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "last_error.h"

// Prints `usage` for --help or -h, or the line `name_and_version` for --version, on `out`. True
// when the run is answered so; every other argument is left alone, to be ignored.
inline bool answer_options(int argc, char** argv, const char* usage, const char* name_and_version,
                           std::FILE* out) {
  const char* const first = argc > 1 ? argv[1] : "";
  // Cleared for finish_answer, so that its reason is the printing's.
  errno = 0;
  if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
    static_cast<void>(std::fputs(usage, out));
    return true;
  }
  if (std::strcmp(first, "--version") == 0) {
    static_cast<void>(std::fprintf(out, "%s\n", name_and_version));
    return true;
  }
  return false;
}

// The exit status of a run that answered an option: EXIT_SUCCESS once `out` has taken the whole
// answer, else EXIT_FAILURE with "TOOL: standard output: REASON" on `errors`.
inline int finish_answer(const char* tool, std::FILE* out, std::FILE* errors) {
  if (std::fflush(out) == 0 && std::ferror(out) == 0) {
    return EXIT_SUCCESS;
  }
  static_cast<void>(
      std::fprintf(errors, "%s: standard output: %s\n", tool, std::strerror(last_error())));
  return EXIT_FAILURE;
}
