// A file replaced whole or not at all: its new version is written under a name of its own beside
// it, then renamed over it in one step.
#pragma once

#include <cstddef>
#include <cstdio>

#include "file_calls.h"

// The longest path vorn writes to; a longer one fails with ENAMETOOLONG, as the system fails it.
inline constexpr std::size_t longest_path = 4096;

// Room for what the new version's name adds to the file's: ".vorn-", a process number and a try.
inline constexpr std::size_t temporary_suffix_room = 48;

// The longest name of one file that file systems take (bytes on POSIX, UTF-16 units on Windows,
// and a name of at most this many bytes is at most this many units): the new version's name is
// the file's own, cut short where the suffix would take it past this.
inline constexpr std::size_t longest_name = 255;

// The step of a replacement that failed, for the run's one line of error.
enum class replacement_step { none, make_directory, create, close, rename };

struct file_replacement {
  const char* path;  // the file replaced, as given to begin_replacement, which keeps it
  char temporary_path[longest_path + temporary_suffix_room];
  std::FILE* file;  // the new version, open for writing
  replacement_step failed_step;
  char failed_directory[longest_path + 1];  // the directory that could not be made
};

// Creates the new version of `path` beside it, making the directories missing on its way; a stop
// of the run (interrupts.h) removes it until the replacement is finished or abandoned. Returns
// 0, or the errno value of the failure, and then neither a new version nor the old file is left.
int begin_replacement(const file_calls& calls, const char* path, bool text_mode,
                      file_replacement* replacement);

// Closes the new version and renames it over the file. Returns 0, or the errno value of the
// failure, and then neither the new version nor the old file is left.
int finish_replacement(const file_calls& calls, file_replacement* replacement);

// Closes and removes the new version, and removes the old file: a failed run leaves nothing that
// a build could take for its output.
void abandon_replacement(const file_calls& calls, file_replacement* replacement);

// Prints the line for `replacement`'s failed step, which failed with `error`.
void report_replacement_failure(std::FILE* messages, const file_replacement& replacement,
                                int error);

// Removes the file at `path`, when there is one: for a run that fails before it begins its
// replacement, the old file is no output of this run.
void remove_old_file(const file_calls& calls, const char* path);
