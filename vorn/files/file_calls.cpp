#include "file_calls.h"

#include <cerrno>
#include <cstdio>

#include "last_error.h"
#include "palette_files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>

#include "wide_paths.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::int64_t nanoseconds_per_second = 1000000000;

void make_unbuffered(std::FILE* file) { static_cast<void>(std::setvbuf(file, nullptr, _IONBF, 0)); }

int close_file(std::FILE* file) {
  errno = 0;
  return std::fclose(file) == 0 ? 0 : last_error();
}

#ifdef _WIN32

// Windows' reasons as errno values, so that a report says what went wrong; EIO for the others.
struct error_pair {
  DWORD windows_error;
  int error;
};

constexpr error_pair errors_of_windows[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    // A loop of symbolic links, or a chain of them too long to follow, as ELOOP is on POSIX: a
    // name that leads to no file.
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_DRIVE_LOCKED, EACCES},
    // Held by another program: the C runtime says so too, and its text for EBUSY is no clearer.
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_BUSY, EBUSY},
};

int error_of(DWORD windows_error) {
  for (const error_pair& pair : errors_of_windows) {
    if (pair.windows_error == windows_error) {
      return pair.error;
    }
  }
  return EIO;
}

// Every other program may read, write, rename and remove the file while it is open, as on POSIX:
// so the clean-up on Ctrl-C removes the new version while it is being written.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A rename over a file that another program holds open is tried again for a while, as virus
// scanners and indexers hold a new file for a moment.
constexpr int rename_attempts = 21;
constexpr DWORD rename_retry_ms = 50;

bool is_held_by_another(DWORD windows_error) {
  return windows_error == ERROR_SHARING_VIOLATION || windows_error == ERROR_ACCESS_DENIED ||
         windows_error == ERROR_LOCK_VIOLATION;
}

constexpr std::int64_t nanoseconds_per_tick = 100;
// From 1601, where Windows counts its 100 ns ticks from, to 1970.
constexpr std::int64_t ticks_before_1970 = 116444736000000000;

bool is_there(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool is_directory(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether the nearest of the directories above the name in `path` that is there is something
// else, as a file is on the way to a missing one. `path` is lent: it is cut at each separator in
// turn and put back.
bool file_on_the_way(wchar_t* path) {
  std::size_t end = std::wcslen(path);
  while (end > 0 && is_separator(path[end - 1])) {
    --end;
  }
  for (;;) {
    while (end > 0 && !is_separator(path[end - 1])) {
      --end;
    }
    if (end <= 1) {
      return false;  // up to the current directory, or the root
    }
    const wchar_t kept = path[end - 1];
    path[end - 1] = L'\0';
    const DWORD attributes = GetFileAttributesW(path);
    path[end - 1] = kept;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    --end;
    while (end > 0 && is_separator(path[end - 1])) {
      --end;
    }
  }
}

// The errno value of a call on `path` that failed with `windows_error`, told as POSIX tells it
// where Windows is vaguer: a file on the way is ENOTDIR, and a directory in a file's place EISDIR.
int error_on(DWORD windows_error, wide_path* path) {
  if (windows_error == ERROR_PATH_NOT_FOUND && file_on_the_way(path->units)) {
    return ENOTDIR;
  }
  if (windows_error == ERROR_ACCESS_DENIED && is_directory(path->units)) {
    return EISDIR;
  }
  return error_of(windows_error);
}

// A stream on `handle`, which it then owns; on failure the handle is closed.
int stream_of(HANDLE handle, int flags, const char* mode, std::FILE** file) {
  errno = 0;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (descriptor < 0) {
    const int error = last_error();
    static_cast<void>(CloseHandle(handle));
    return error;
  }
  *file = _fdopen(descriptor, mode);
  if (*file == nullptr) {
    const int error = last_error();
    static_cast<void>(_close(descriptor));
    return error;
  }
  make_unbuffered(*file);
  return 0;
}

int open_input(const char* path, std::FILE** file) {
  wide_path wide;
  const int error = to_wide_path(path, &wide);
  if (error != 0) {
    return error;
  }
  const HANDLE handle = CreateFileW(wide.units, GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return error_on(GetLastError(), &wide);
  }
  return stream_of(handle, _O_RDONLY | _O_BINARY, "rb", file);
}

int create_new(const char* path, bool text_mode, std::FILE** file) {
  wide_path wide;
  int error = to_wide_path(path, &wide);
  if (error != 0) {
    return error;
  }
  const HANDLE handle = CreateFileW(wide.units, GENERIC_WRITE, share_all, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return error_on(GetLastError(), &wide);
  }
  error = stream_of(handle, _O_WRONLY | (text_mode ? _O_TEXT : _O_BINARY), text_mode ? "wt" : "wb",
                    file);
  if (error != 0) {
    static_cast<void>(DeleteFileW(wide.units));
  }
  return error;
}

int rename_file(const char* from, const char* to) {
  wide_path wide_from;
  wide_path wide_to;
  int error = to_wide_path(from, &wide_from);
  if (error == 0) {
    error = to_wide_path(to, &wide_to);
  }
  if (error != 0) {
    return error;
  }
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(wide_from.units, wide_to.units, MOVEFILE_REPLACE_EXISTING)) {
      return 0;
    }
    const DWORD windows_error = GetLastError();
    // A directory in the way is not let go of.
    if (!is_held_by_another(windows_error) || attempt == rename_attempts ||
        is_directory(wide_to.units)) {
      return error_on(windows_error, &wide_to);
    }
    Sleep(rename_retry_ms);
  }
}

// DeleteFileW removes no directory: one in the file's place is the user's, and is kept.
int remove_file(const char* path) {
  wide_path wide;
  const int error = to_wide_path(path, &wide);
  if (error != 0) {
    return error;
  }
  return DeleteFileW(wide.units) ? 0 : error_on(GetLastError(), &wide);
}

int make_directory(const char* path) {
  wide_path wide;
  const int error = to_wide_path(path, &wide);
  if (error != 0) {
    return error;
  }
  if (CreateDirectoryW(wide.units, nullptr)) {
    return 0;
  }
  const DWORD windows_error = GetLastError();
  // A drive's root is refused, not said to be there.
  if (windows_error == ERROR_ACCESS_DENIED && is_there(wide.units)) {
    return EEXIST;
  }
  return error_on(windows_error, &wide);
}

std::int64_t nanoseconds_of(std::uint64_t ticks_since_1601) {
  return (static_cast<std::int64_t>(ticks_since_1601) - ticks_before_1970) * nanoseconds_per_tick;
}

std::uint64_t ticks_of(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// The volume's serial number and the file's index name it; pipes and devices have neither, nor
// a size or time that says anything of their content.
int state_of_handle(HANDLE handle, file_state* state) {
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    *state = {0, 0, 0, 0, 0, false};
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    return error_of(GetLastError());
  }
  FILE_BASIC_INFO times{};
  const bool changed_known =
      GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times) != 0;
  constexpr DWORD not_regular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  *state = {
      information.dwVolumeSerialNumber,
      static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow,
      static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow,
      nanoseconds_of(ticks_of(information.ftLastWriteTime)),
      changed_known ? nanoseconds_of(static_cast<std::uint64_t>(times.ChangeTime.QuadPart)) : 0,
      (information.dwFileAttributes & not_regular) == 0};
  return 0;
}

int state_of_open_file(std::FILE* file, file_state* state) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return handle == INVALID_HANDLE_VALUE ? EBADF : state_of_handle(handle, state);
}

// Opened for its attributes alone, which no other program's sharing mode refuses; a directory
// is opened too, as stat looks at one.
int state_of_name(const char* path, file_state* state) {
  wide_path wide;
  int error = to_wide_path(path, &wide);
  if (error != 0) {
    return error;
  }
  const HANDLE handle = CreateFileW(wide.units, FILE_READ_ATTRIBUTES, share_all, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return error_on(GetLastError(), &wide);
  }
  error = state_of_handle(handle, state);
  static_cast<void>(CloseHandle(handle));
  return error;
}

// Opening a pipe that has no server fails at once on Windows.
int open_input_now(const char* path, std::FILE** file) { return open_input(path, file); }

#else

int open_input(const char* path, std::FILE** file) {
  errno = 0;
  *file = std::fopen(path, "rb");
  if (*file == nullptr) {
    return last_error();
  }
  make_unbuffered(*file);
  return 0;
}

// Opened without blocking, which does not wait for a FIFO's writer, then made blocking again, so
// that a writer's bytes are waited for once there is one.
int open_input_now(const char* path, std::FILE** file) {
  errno = 0;
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return last_error();
  }
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = last_error();
    static_cast<void>(close(descriptor));
    return error;
  }
  *file = fdopen(descriptor, "rb");
  if (*file == nullptr) {
    const int error = last_error();
    static_cast<void>(close(descriptor));
    return error;
  }
  make_unbuffered(*file);
  return 0;
}

int create_new(const char* path, bool text_mode, std::FILE** file) {
  constexpr mode_t new_file_mode = 0666;  // less the umask, as for any file a program creates
  errno = 0;
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_file_mode);
  if (descriptor < 0) {
    return last_error();
  }
  *file = fdopen(descriptor, text_mode ? "w" : "wb");
  if (*file == nullptr) {
    const int error = last_error();
    static_cast<void>(close(descriptor));
    return error;
  }
  make_unbuffered(*file);
  return 0;
}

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
  return static_cast<std::int64_t>(time.tv_sec) * nanoseconds_per_second + time.tv_nsec;
}

file_state state_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size),
          nanoseconds_of(status.st_mtim),
          nanoseconds_of(status.st_ctim),
          S_ISREG(status.st_mode)};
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

const file_calls system_file_calls = {
    open_input,  create_new,     read_file_bytes,    write_file_bytes, close_file,     rename_file,
    remove_file, make_directory, state_of_open_file, state_of_name,    open_input_now,
};

file_calls calls_opening_at_once(const file_calls& calls) {
  file_calls at_once = calls;
  at_once.open_input = calls.open_input_now;
  return at_once;
}

bool same_file(const file_state& a, const file_state& b) {
  return a.device == b.device && a.inode == b.inode;
}

bool same_version(const file_state& a, const file_state& b) {
  return same_file(a, b) && a.size == b.size && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns && a.regular == b.regular;
}
