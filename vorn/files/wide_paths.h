// vorn's UTF-8 paths in the UTF-16 form that the wide Windows calls take (Windows only): the
// ANSI calls would read them in the code page, which cannot hold every name.
#pragma once

#ifdef _WIN32

#include <cstddef>

// The most UTF-16 units a Windows path can have, with its terminating null.
inline constexpr std::size_t wide_path_capacity = 32768;

struct wide_path {
  wchar_t units[wide_path_capacity];
};

// Converts the UTF-8 `path` into `wide`. A path whose full form reaches the length the plain
// form allows becomes that full form after the \\?\ prefix (\\?\UNC\ for \\server\share), so
// that long paths work; one given in a device form (\\?\, \\.\, with either slash) keeps that
// form. Returns 0, EILSEQ for a path that is no UTF-8, or ENAMETOOLONG.
int to_wide_path(const char* path, wide_path* wide);

#endif
