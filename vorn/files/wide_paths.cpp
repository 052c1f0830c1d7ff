#include "wide_paths.h"

#ifdef _WIN32

#include <windows.h>

#include <cerrno>
#include <cwchar>

namespace {

// The plain form's limit: a directory's full name must leave room for an 8.3 name in it, so
// that is where the prefix starts, for files and directories alike.
constexpr std::size_t longest_plain_path = MAX_PATH - 12;

constexpr wchar_t long_prefix[] = L"\\\\?\\";
constexpr wchar_t long_unc_prefix[] = L"\\\\?\\UNC\\";
constexpr wchar_t device_prefix[] = L"\\\\.\\";
constexpr wchar_t unc_start[] = L"\\\\";

bool starts_with(const wchar_t* text, const wchar_t* start) {
  return std::wcsncmp(text, start, std::wcslen(start)) == 0;
}

// The full form of the path, for the prefix; static, for it is as large as a path can be, and
// there is one thread of work.
wchar_t full_form[wide_path_capacity];

// Replaces `wide` with its full form after the long-path prefix.
int prefix_full_form(wide_path* wide) {
  const DWORD length = GetFullPathNameW(wide->units, wide_path_capacity, full_form, nullptr);
  if (length == 0) {
    return 0;  // left as it is: the call on it gives the system's reason
  }
  if (length >= wide_path_capacity) {
    return ENAMETOOLONG;
  }
  // A device path given with forward slashes (//?/C:/..., //./...) comes back in the form with
  // backslashes, which is no share and goes to the system as that form given would.
  const bool device = starts_with(full_form, long_prefix) || starts_with(full_form, device_prefix);
  const bool unc = !device && starts_with(full_form, unc_start);
  const wchar_t* const prefix = device ? L"" : unc ? long_unc_prefix : long_prefix;
  const wchar_t* const rest = unc ? full_form + std::wcslen(unc_start) : full_form;
  const std::size_t prefix_length = std::wcslen(prefix);
  const std::size_t rest_length = length - static_cast<std::size_t>(rest - full_form);
  if (prefix_length + rest_length >= wide_path_capacity) {
    return ENAMETOOLONG;
  }
  std::wmemcpy(wide->units, prefix, prefix_length);
  std::wmemcpy(wide->units + prefix_length, rest, rest_length + 1);
  return 0;
}

}  // namespace

int to_wide_path(const char* path, wide_path* wide) {
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide->units, wide_path_capacity);
  if (units == 0) {
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ;
  }
  // Given in the prefixed form already, a path goes to the system as it is.
  if (starts_with(wide->units, long_prefix) || starts_with(wide->units, device_prefix)) {
    return 0;
  }
  // The length of the full form, its null included: a relative path is long with the directory
  // it is in.
  const DWORD full_size = GetFullPathNameW(wide->units, 0, nullptr, nullptr);
  if (full_size == 0 || full_size - 1 < longest_plain_path) {
    return 0;
  }
  return prefix_full_form(wide);
}

#endif
