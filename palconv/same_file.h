// Whether two names of the working directory are one file, so that writing one would destroy the
// other.
#pragma once

#include <cstdio>

// True when `other_name` names the file that `opened` (opened as `opened_name`) is, through a
// symbolic or a hard link. False when `other_name` does not exist or is another file.
bool is_same_file(std::FILE* opened, const char* opened_name, const char* other_name);
