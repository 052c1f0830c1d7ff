// The two options each tool answers: --help (or -h) and --version, as the first argument only.
#pragma once

#include <cstdio>
#include <cstring>

// Prints `usage` for --help or -h, or the line `name_and_version` for --version, on `out`. True
// when the run is answered so; every other argument is left alone, to be ignored.
inline bool answer_options(int argc, char** argv, const char* usage, const char* name_and_version,
                           std::FILE* out) {
  const char* const first = argc > 1 ? argv[1] : "";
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
