#include "same_file.h"

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32

// Windows has no inode numbers in stat; the library compares volume and file index instead.
bool is_same_file(const char* name, std::FILE* /*opened*/, const char* other_name) {
  std::error_code error;
  return std::filesystem::equivalent(name, other_name, error) && !error;
}

#else

bool is_same_file(const char* name, std::FILE* opened, const char* other_name) {
  struct stat file_status {};
  struct stat other_status {};
  const int looked_up =
      opened != nullptr ? fstat(fileno(opened), &file_status) : stat(name, &file_status);
  return looked_up == 0 && stat(other_name, &other_status) == 0 &&
         file_status.st_dev == other_status.st_dev && file_status.st_ino == other_status.st_ino;
}

#endif
