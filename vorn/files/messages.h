// vorn's lines for a person and a tool to read: errors as "vorn: cannot OPERATION FILE: REASON",
// warnings as compilers write them ("FILE:LINE: warning: TEXT"), and names shown so that no byte
// of one can forge a line or a terminal's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

// One line, built up in pieces and printed in one write, so that lines of jobs running side by
// side do not interleave. A line too long for it is cut, and ends in "...".
struct message_line {
  static constexpr std::size_t capacity = 40000;
  std::size_t length;
  char text[capacity];
};

// Starts `line` again, empty.
void clear(message_line& line);

// The line that vorn's messages are made in, emptied: they are made one at a time, and the line
// is too large for some stacks.
message_line& new_line();
void add_text(message_line& line, std::string_view text);
void add_number(message_line& line, std::uint64_t number);
// ": " and the system's reason for `error`, or vorn's own words where the system has none.
void add_reason(message_line& line, int error);
// `name` with each control character, each byte that is no part of valid UTF-8 and each
// character that could break or reorder a line (C1 controls, line and paragraph separators, bidi
// controls) escaped: \t, \n and \r by name, the other bytes as \xNN, those characters as \uNNNN.
void add_name(message_line& line, const char* name);

// Prints `line` and a line end on `out`. Nothing more can be done when a message itself cannot be
// printed, so the result goes unused.
void print_line(std::FILE* out, message_line& line);

// The line of a run that failed: "vorn: cannot OPERATION FILE: REASON", where REASON is the
// system's for `error`; `operation` such as "open" or "make directory".
void report_failure(std::FILE* out, std::string_view operation, const char* file, int error);

// "vorn: cannot rename FROM to TO: REASON".
void report_rename_failure(std::FILE* out, const char* from, const char* to, int error);

// "vorn: FILE: TEXT", for a failure that is no system call's.
void report_problem(std::FILE* out, const char* file, std::string_view text);

// "FILE:LINE: KIND: TEXT", KIND being "warning", or "error" where warnings are fatal.
void report_at_line(std::FILE* out, const char* file, std::uint64_t line_number,
                    std::string_view kind, std::string_view text);
