#include "same_file.h"

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32

// Windows has no inode numbers in stat; the library compares volume and file index instead.
bool is_same_file(std::FILE* /*opened*/, const char* opened_name, const char* other_name) {
  std::error_code error;
  return std::filesystem::equivalent(opened_name, other_name, error) && !error;
}

#else

// The file opened is compared, not its name, so the answer is about the file that will be read.
bool is_same_file(std::FILE* opened, const char* /*opened_name*/, const char* other_name) {
  struct stat opened_status {};
  struct stat other_status {};
  return fstat(fileno(opened), &opened_status) == 0 && stat(other_name, &other_status) == 0 &&
         opened_status.st_dev == other_status.st_dev && opened_status.st_ino == other_status.st_ino;
}

#endif
