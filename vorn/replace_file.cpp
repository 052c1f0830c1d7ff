#include "replace_file.h"

#include <cerrno>
#include <cstring>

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
// (one that is there already is no failure). `path` is lent: each name is cut off in place.
int make_directories(const file_calls& calls, char* path, std::size_t end) {
  const auto make = [&calls, path, end] {
    const char kept = path[end];
    path[end] = '\0';
    const int error = calls.make_directory(path);
    path[end] = kept;
    return error;
  };
  int error = make();
  if (error == ENOENT) {
    const std::size_t parent = parent_end(path, end);
    if (parent == 0) {
      return ENOENT;
    }
    error = make_directories(calls, path, parent);
    if (error == 0) {
      error = make();
    }
  }
  return error == EEXIST ? 0 : error;
}

// Makes the directories on the way to the file at `path`.
int make_parent_directories(const file_calls& calls, const char* path) {
  char copy[longest_path + 1];
  const std::size_t length = std::strlen(path);
  std::memcpy(copy, path, length + 1);
  const std::size_t parent = parent_end(copy, length);
  return parent == 0 ? ENOENT : make_directories(calls, copy, parent);
}

// Creates a file of a name not yet taken beside `path`, recording both in `replacement`.
int create_temporary(const file_calls& calls, const char* path, bool text_mode,
                     file_replacement* replacement) {
  int error = EEXIST;
  for (int attempt = 0; attempt < temporary_name_tries && error == EEXIST; ++attempt) {
    static_cast<void>(std::snprintf(replacement->temporary_path, sizeof replacement->temporary_path,
                                    "%s.vorn-%lu-%d", path, process_number(), attempt));
    error = calls.create_new(replacement->temporary_path, text_mode, &replacement->file);
  }
  return error;
}

}  // namespace

int begin_replacement(const file_calls& calls, const char* path, bool text_mode,
                      file_replacement* replacement) {
  replacement->path = path;
  replacement->file = nullptr;
  if (std::strlen(path) > longest_path) {
    remove_old_file(calls, path);
    return ENAMETOOLONG;
  }
  int error = create_temporary(calls, path, text_mode, replacement);
  if (error == ENOENT) {
    error = make_parent_directories(calls, path);
    if (error == 0) {
      error = create_temporary(calls, path, text_mode, replacement);
    }
  }
  if (error != 0) {
    replacement->file = nullptr;
    remove_old_file(calls, path);
  }
  return error;
}

int finish_replacement(const file_calls& calls, file_replacement* replacement) {
  std::FILE* const file = replacement->file;
  replacement->file = nullptr;
  int error = calls.close(file);
  if (error == 0) {
    error = calls.rename(replacement->temporary_path, replacement->path);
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
  static_cast<void>(calls.remove(replacement->temporary_path));
  remove_old_file(calls, replacement->path);
}

// Nothing more can be done when the removal fails: the run's failure is reported all the same.
void remove_old_file(const file_calls& calls, const char* path) {
  static_cast<void>(calls.remove(path));
}
