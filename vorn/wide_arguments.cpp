#include "wide_arguments.h"

#ifdef _WIN32

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The bytes of the UTF-8 form of `argument`, its null included; 0 when it has none.
int utf8_size(const wchar_t* argument) {
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, -1, nullptr, 0, nullptr,
                             nullptr);
}

// The arguments, then their texts, in one block of `text_size` bytes of text after the pointers.
char** utf8_copy(wchar_t** arguments, int count, std::size_t text_size) {
  const std::size_t pointers_size = (static_cast<std::size_t>(count) + 1) * sizeof(char*);
  auto** const copy = static_cast<char**>(std::malloc(pointers_size + text_size));
  if (copy == nullptr) {
    return nullptr;
  }
  char* text = reinterpret_cast<char*>(copy) + pointers_size;
  for (int i = 0; i < count; ++i) {
    copy[i] = text;
    text += WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, arguments[i], -1, text,
                                utf8_size(arguments[i]), nullptr, nullptr);
  }
  copy[count] = nullptr;
  return copy;
}

}  // namespace

int use_utf8_arguments(int* argc, char*** argv) {
  int count = 0;
  wchar_t** const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) {
    return ENOMEM;
  }
  std::size_t text_size = 0;
  int error = 0;
  for (int i = 0; i < count && error == 0; ++i) {
    const int size = utf8_size(arguments[i]);
    error = size == 0 ? EILSEQ : 0;
    text_size += static_cast<std::size_t>(size);
  }
  char** const copy = error == 0 ? utf8_copy(arguments, count, text_size) : nullptr;
  static_cast<void>(LocalFree(arguments));
  if (error == 0 && copy == nullptr) {
    error = ENOMEM;
  }
  if (error == 0) {
    *argc = count;
    *argv = copy;
  }
  return error;
}

#endif
