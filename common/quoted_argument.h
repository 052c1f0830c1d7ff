// One argument of a Windows command line: CreateProcess and _spawnv take the arguments as one
// line, which the started program's C runtime splits again by its quoting rules.
#pragma once

#include <cstddef>
#include <string>

// `argument` as the C runtime's command-line parser reads it back, whatever it holds: in
// quotes, each quote escaped, and the backslashes before a quote, or before the closing quote,
// doubled (backslashes elsewhere are read as they are).
inline std::string quoted_argument(const std::string& argument) {
  std::string quoted(1, '"');
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}
