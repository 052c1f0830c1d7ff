#include "replace_file.h"

#include <cerrno>
#include <cstring>

#include "interrupts.h"
#include "messages.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

// Names already taken, by the leftovers of killed runs with this process number, are passed over.
constexpr int temporary_name_tries = 100;

unsigned long process_number() {
#ifdef _WIN32
  return static_cast<unsigned long>(_getpid());
#else
  return static_cast<unsigned long>(getpid());
#endif
}

bool is_separator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// The end of the directory part of `path[0, end)`: where the separators before its last name
// start; 0 when it has no directory part.
std::size_t parent_end(const char* path, std::size_t end) {
  while (end > 0 && is_separator(path[end - 1])) {
    --end;
  }
  while (end > 0 && !is_separator(path[end - 1])) {
    --end;
  }
  while (end > 1 && is_separator(path[end - 1])) {
    --end;
  }
  return end;
}

// Makes the directory `path[0, end)` and those missing above it, as `mkdir -p` does, from the
// nearest one that is there. Returns 0, or the errno value of the first one that could not be made
// (one that is there already is no failure), whose name is then left in `path`. `path` is lent:
// each name is cut off in place.
int make_directories(const file_calls& calls, char* path, std::size_t end) {
  const auto make = [&calls, path, end] {
    const char kept = path[end];
    path[end] = '\0';
    const int error = calls.make_directory(path);
    if (error == 0 || error == EEXIST || error == ENOENT) {
      path[end] = kept;
    }
    return error;
  };
  int error = make();
  if (error == ENOENT) {
    const std::size_t parent = parent_end(path, end);
    if (parent == 0) {
      path[end] = '\0';
      return ENOENT;
    }
    error = make_directories(calls, path, parent);
    if (error == 0) {
      error = make();
    }
  }
  return error == EEXIST ? 0 : error;
}

// Makes the directories on the way to the file at `replacement->path`.
int make_parent_directories(const file_calls& calls, file_replacement* replacement) {
  char* const copy = replacement->failed_directory;
  const std::size_t length = std::strlen(replacement->path);
  std::memcpy(copy, replacement->path, length + 1);
  const std::size_t parent = parent_end(copy, length);
  if (parent == 0) {
    return ENOENT;
  }
  return make_directories(calls, copy, parent);
}

// Where the last name of `path` starts.
std::size_t name_start(const char* path, std::size_t length) {
  while (length > 0 && !is_separator(path[length - 1])) {
    --length;
  }
  return length;
}

// Writes into `out` the name of try `attempt` for the new version of `path`: "PATH.vorn-PID-TRY",
// with the last name of PATH cut short, never inside a UTF-8 character, where the whole last
// name would be longer than longest_name.
void temporary_name(const char* path, int attempt, char* out, std::size_t size) {
  char suffix[temporary_suffix_room];
  const int suffix_length =
      std::snprintf(suffix, sizeof suffix, ".vorn-%lu-%d", process_number(), attempt);
  const std::size_t length = std::strlen(path);
  const std::size_t start = name_start(path, length);
  std::size_t kept = length;
  if (length - start + static_cast<std::size_t>(suffix_length) > longest_name) {
    kept = start + longest_name - static_cast<std::size_t>(suffix_length);
    while (kept > start && (static_cast<unsigned char>(path[kept]) & 0xC0) == 0x80) {
      --kept;
    }
  }
  static_cast<void>(std::snprintf(out, size, "%.*s%s", static_cast<int>(kept), path, suffix));
}

// Creates a file of a name not yet taken beside `path`, recording both in `replacement`, and
// names it for removal should the run be stopped.
int create_temporary(const file_calls& calls, const char* path, bool text_mode,
                     file_replacement* replacement) {
  int error = EEXIST;
  for (int attempt = 0; attempt < temporary_name_tries && error == EEXIST; ++attempt) {
    temporary_name(path, attempt, replacement->temporary_path, sizeof replacement->temporary_path);
    hold_interrupts();
    error = calls.create_new(replacement->temporary_path, text_mode, &replacement->file);
    if (error == 0) {
      remove_on_interrupt(replacement->temporary_path);
    }
    release_interrupts();
  }
  return error;
}

}  // namespace

int begin_replacement(const file_calls& calls, const char* path, bool text_mode,
                      file_replacement* replacement) {
  replacement->path = path;
  replacement->file = nullptr;
  replacement->failed_step = replacement_step::create;
  replacement->temporary_path[0] = '\0';
  if (std::strlen(path) > longest_path) {
    remove_old_file(calls, path);
    return ENAMETOOLONG;
  }
  int error = create_temporary(calls, path, text_mode, replacement);
  if (error == ENOENT) {
    error = make_parent_directories(calls, replacement);
    if (error != 0) {
      replacement->failed_step = replacement_step::make_directory;
    } else {
      error = create_temporary(calls, path, text_mode, replacement);
    }
  }
  if (error == 0) {
    replacement->failed_step = replacement_step::none;
  } else {
    replacement->file = nullptr;
    remove_old_file(calls, path);
  }
  return error;
}

int finish_replacement(const file_calls& calls, file_replacement* replacement) {
  std::FILE* const file = replacement->file;
  replacement->file = nullptr;
  int error = calls.close(file);
  if (error != 0) {
    replacement->failed_step = replacement_step::close;
  } else {
    hold_interrupts();
    error = calls.rename(replacement->temporary_path, replacement->path);
    if (error == 0) {
      forget_on_interrupt();
    }
    release_interrupts();
    if (error != 0) {
      replacement->failed_step = replacement_step::rename;
    }
  }
  if (error != 0) {
    abandon_replacement(calls, replacement);
  }
  return error;
}

void abandon_replacement(const file_calls& calls, file_replacement* replacement) {
  if (replacement->file != nullptr) {
    static_cast<void>(calls.close(replacement->file));
    replacement->file = nullptr;
  }
  hold_interrupts();
  static_cast<void>(calls.remove(replacement->temporary_path));
  forget_on_interrupt();
  release_interrupts();
  remove_old_file(calls, replacement->path);
}

void report_replacement_failure(std::FILE* messages, const file_replacement& replacement,
                                int error) {
  switch (replacement.failed_step) {
    case replacement_step::make_directory:
      report_failure(messages, "make directory", replacement.failed_directory, error);
      return;
    case replacement_step::rename:
      report_rename_failure(messages, replacement.temporary_path, replacement.path, error);
      return;
    case replacement_step::close:
      report_failure(messages, "close", replacement.temporary_path, error);
      return;
    case replacement_step::none:
    case replacement_step::create:
      break;
  }
  // A name too long fails before any new version is named.
  const char* const created =
      replacement.temporary_path[0] != '\0' ? replacement.temporary_path : replacement.path;
  report_failure(messages, "create", created, error);
}

// Nothing more can be done when the removal fails: the run's failure is reported all the same.
void remove_old_file(const file_calls& calls, const char* path) {
  static_cast<void>(calls.remove(path));
}
