// Whether two names of the working directory are one file, so that writing one would destroy the
// other.
#pragma once

#include <cstdio>

// True when `other_name` names the file that `name` names, through a symbolic or a hard link.
// `opened` is that file when it could be opened, and then it is the one compared, so the answer is
// about the file being read; null when the open failed, and then `name` is looked up. False when
// either name does not exist or they are different files.
bool is_same_file(const char* name, std::FILE* opened, const char* other_name);
