// Whether two names of the working directory are one file, so that writing one would destroy the
// other.
#pragma once

#include <cstdint>
#include <cstdio>

// True when `other_name` names the file that `name` names, through a symbolic or a hard link.
// `opened` is that file when it could be opened, and then it is the one compared, so the answer is
// about the file being read; null when the open failed, and then `name` is looked up. False when
// either name does not exist or they are different files.
bool is_same_file(const char* name, std::FILE* opened, const char* other_name);

// A file as the system tells files apart: the device it is on, and its number on that device.
struct file_identity {
  std::uint64_t device;
  std::uint64_t inode;
};

// How identities are looked up: of the file a name names, and of an open file. Each returns
// false when the system cannot tell.
struct identity_lookup {
  bool (*of_name)(const char* name, file_identity* identity);
  bool (*of_open_file)(std::FILE* file, file_identity* identity);
};

// is_same_file with identities from `lookup`, so that tests can give files on devices of their
// own. The POSIX is_same_file is this with stat and fstat.
bool is_same_file_by(identity_lookup lookup, const char* name, std::FILE* opened,
                     const char* other_name);
