/*
 * Fills system_file_calls, a table of functions through which files are opened, read, written,
 * renamed, removed and examined, with one set of definitions for Windows and one for POSIX. The
 * functions defined here return 0 or an error number and hand results back through pointers. Two
 * more functions compare file_state values, to tell whether two looks found the same file, and the
 * same version of it.
 */
#include "file_calls.h"

#include <cerrno>
#include <cstdio>

#include "last_error.h"
#include "palette_files.h"

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::int64_t nanoseconds_per_second = 1000000000;

// Has to run before the stream's first read or write, as setvbuf requires. Without a buffer, a
// failed write shows at the write and not only at the close.
void make_unbuffered(std::FILE* file) { static_cast<void>(std::setvbuf(file, nullptr, _IONBF, 0)); }

// errno is cleared first, here and below, so that a value left by an earlier call is not taken for
// this one's.
int open_input(const char* path, std::FILE** file) {
  errno = 0;
  *file = std::fopen(path, "rb");
  if (*file == nullptr) {
    return last_error();
  }
  make_unbuffered(*file);
  return 0;
}

// The stream is gone even when this fails, so it must not be closed again.
int close_file(std::FILE* file) {
  errno = 0;
  return std::fclose(file) == 0 ? 0 : last_error();
}

#ifdef _WIN32

int create_new(const char* path, bool text_mode, std::FILE** file) {
  errno = 0;
  // _O_EXCL makes the call fail if the name is taken. _O_TEXT writes each newline as CR LF.
  const int flags = _O_WRONLY | _O_CREAT | _O_EXCL | (text_mode ? _O_TEXT : _O_BINARY);
  const int descriptor = _open(path, flags, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) {
    return last_error();
  }
  *file = _fdopen(descriptor, text_mode ? "wt" : "wb");
  if (*file == nullptr) {
    // Read before _close, which may set errno itself.
    const int error = last_error();
    static_cast<void>(_close(descriptor));
    return error;
  }
  make_unbuffered(*file);
  return 0;
}

// The C library's rename does not replace a file on Windows; the standard library's does.
int rename_file(const char* from, const char* to) {
  // With an error_code given, a failed rename is reported there instead of thrown.
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error ? 0 : error.value() != 0 ? error.value() : EIO;
}

int remove_file(const char* path) {
  errno = 0;
  return std::remove(path) == 0 ? 0 : last_error();
}

int make_directory(const char* path) {
  errno = 0;
  return _mkdir(path) == 0 ? 0 : last_error();
}

// Windows keeps no inode numbers in stat, its fstat gives the descriptor as the device, and its
// times here are whole seconds: a version is its size and time.
file_state state_of(const struct _stat64& status) {
  return {0, 0, static_cast<std::uint64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtime) * nanoseconds_per_second, 0,
          (status.st_mode & _S_IFMT) == _S_IFREG};
}

// Asks the open file, not its name, which may lead to another file by now.
int state_of_open_file(std::FILE* file, file_state* state) {
  struct _stat64 status {};
  errno = 0;
  if (_fstat64(_fileno(file), &status) != 0) {
    return last_error();
  }
  *state = state_of(status);
  return 0;
}

int state_of_name(const char* path, file_state* state) {
  struct _stat64 status {};
  errno = 0;
  if (_stat64(path, &status) != 0) {
    return last_error();
  }
  *state = state_of(status);
  return 0;
}

#else

int create_new(const char* path, bool text_mode, std::FILE** file) {
  constexpr mode_t new_file_mode = 0666;  // less the umask, as for any file a program creates
  errno = 0;
  // O_EXCL refuses a name that is taken, even by a dangling symbolic link; O_CLOEXEC keeps the
  // descriptor from programs started later.
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_file_mode);
  if (descriptor < 0) {
    return last_error();
  }
  *file = fdopen(descriptor, text_mode ? "w" : "wb");
  if (*file == nullptr) {
    const int error = last_error();
    // Without a stream to own it, the descriptor has to be closed here.
    static_cast<void>(close(descriptor));
    return error;
  }
  make_unbuffered(*file);
  return 0;
}

// Replaces an existing file in one step, but only within one file system.
int rename_file(const char* from, const char* to) {
  errno = 0;
  return std::rename(from, to) == 0 ? 0 : last_error();
}

// unlink, not remove: a directory in the file's place is the user's, and is kept.
int remove_file(const char* path) {
  errno = 0;
  return unlink(path) == 0 ? 0 : last_error();
}

int make_directory(const char* path) {
  constexpr mode_t new_directory_mode = 0777;
  errno = 0;
  return mkdir(path, new_directory_mode) == 0 ? 0 : last_error();
}

std::int64_t nanoseconds_of(const timespec& time) {
  // Widened before multiplying, so a 32-bit time_t cannot overflow: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * nanoseconds_per_second + time.tv_nsec;
}

file_state state_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size),
          nanoseconds_of(status.st_mtim), nanoseconds_of(status.st_ctim), S_ISREG(status.st_mode)};
}

int state_of_open_file(std::FILE* file, file_state* state) {
  struct stat status {};
  errno = 0;
  if (fstat(fileno(file), &status) != 0) {
    return last_error();
  }
  *state = state_of(status);
  return 0;
}

// Follows symbolic links, so the state is that of the file at the end.
int state_of_name(const char* path, file_state* state) {
  struct stat status {};
  errno = 0;
  if (stat(path, &status) != 0) {
    return last_error();
  }
  *state = state_of(status);
  return 0;
}

#endif

}  // namespace

// Filled by position, so the order must match the members of file_calls. remove_file and
// make_directory have the same type: swapped, they would still compile.
const file_calls system_file_calls = {
    open_input,  create_new,  read_file_bytes, write_file_bytes,   close_file,
    rename_file, remove_file, make_directory,  state_of_open_file, state_of_name,
};

// Both are needed, as an inode number is unique only within its device.
bool same_file(const file_state& a, const file_state& b) {
  return a.device == b.device && a.inode == b.inode;
}

// A file replaced by rename differs in inode; one rewritten at the same size differs in its times.
// changed_ns also tells when the modified time was set back.
bool same_version(const file_state& a, const file_state& b) {
  return same_file(a, b) && a.size == b.size && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns && a.regular == b.regular;
}
