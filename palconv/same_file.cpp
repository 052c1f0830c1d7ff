/*
 * Tells whether two names reach one file by comparing device and inode pairs. On POSIX,
 * is_same_file passes stat and fstat wrappers to is_same_file_by, which compares; on Windows the
 * standard library compares by the names alone.
 */
#include "same_file.h"

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

bool is_same_file_by(identity_lookup lookup, const char* name, std::FILE* opened,
                     const char* other_name) {
  file_identity file{};
  file_identity other{};
  // With an open file, `name` is never looked up, even if that lookup fails: the name may since
  // have come to mean another file.
  const bool looked_up =
      opened != nullptr ? lookup.of_open_file(opened, &file) : lookup.of_name(name, &file);
  // One inode number can be on two devices: both must match.
  return looked_up && lookup.of_name(other_name, &other) && file.device == other.device &&
         file.inode == other.inode;
}

#ifdef _WIN32

// Windows has no inode numbers in stat; the library compares volume and file index instead.
bool is_same_file(const char* name, std::FILE* /*opened*/, const char* other_name) {
  std::error_code error;
  // The error_code overload does not throw on a failed lookup; any error counts as "not the same".
  return std::filesystem::equivalent(name, other_name, error) && !error;
}

#else

namespace {

file_identity identity_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool identity_of_name(const char* name, file_identity* identity) {
  struct stat status {};
  // stat follows symbolic links, so a link gives its target's identity; lstat would give the
  // link's own.
  if (stat(name, &status) != 0) {
    return false;
  }
  *identity = identity_of(status);
  return true;
}

bool identity_of_open_file(std::FILE* file, file_identity* identity) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0) {
    return false;
  }
  *identity = identity_of(status);
  return true;
}

}  // namespace

bool is_same_file(const char* name, std::FILE* opened, const char* other_name) {
  return is_same_file_by({identity_of_name, identity_of_open_file}, name, opened, other_name);
}

#endif
