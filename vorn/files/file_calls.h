// The file-system calls behind vorn's runs, gathered in one table so that tests can make any one
// of them fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// What tells a version of a file from the next: which file it is, how long, when last written
// and when last changed in any way. `device` and `inode` together name the file: on Windows they
// are the volume's serial number and the file's index.
struct file_state {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t size;
  std::int64_t modified_ns;  // since the epoch; to 100 ns on Windows
  // The status change time, which no one can set back (0 where the system keeps none): an edit
  // that keeps the size and puts the modification time back still moves it.
  std::int64_t changed_ns;
  bool regular;  // a regular file; for pipes and devices size and time say nothing of the content
};

// Each call returns 0, or the errno value of its failure.
struct file_calls {
  // Opens `path` for reading bytes, unbuffered: the conversion reads whole blocks itself.
  int (*open_input)(const char* path, std::FILE** file);
  // Creates `path`, which must not exist yet, for writing, unbuffered; in text mode (the
  // platform's line ends) or as bytes. EEXIST when it exists, ENOENT when its directory does not.
  int (*create_new)(const char* path, bool text_mode, std::FILE** file);
  // A byte_source read and a byte_sink write, with the std::FILE* as their context.
  int (*read)(void* file, char* buffer, std::size_t capacity, std::size_t* count);
  int (*write)(void* file, const char* bytes, std::size_t size);
  // Closes `file` in every case, after writing out what it holds.
  int (*close)(std::FILE* file);
  // Renames `from` to `to`, replacing a file there in one step.
  int (*rename)(const char* from, const char* to);
  // Removes the file (never a directory) at `path`.
  int (*remove)(const char* path);
  // Makes the one directory `path`; EEXIST when something of that name is there.
  int (*make_directory)(const char* path);
  int (*state_of_open_file)(std::FILE* file, file_state* state);
  int (*state_of_name)(const char* path, file_state* state);
  // Opens `path` as open_input does, but at once: a FIFO with no writer is not waited for, and
  // then reads as empty.
  int (*open_input_now)(const char* path, std::FILE** file);
};

// The calls of the system the program runs on.
extern const file_calls system_file_calls;

// `calls` with open_input_now in place of open_input, for a command that must not wait on a
// FIFO with no writer.
file_calls calls_opening_at_once(const file_calls& calls);

// True when `a` and `b` are one file, whatever its version.
bool same_file(const file_state& a, const file_state& b);

// True when `a` and `b` are one version of one file, as far as their states tell.
bool same_version(const file_state& a, const file_state& b);
