// The run on real files in a fresh directory, in this process, with o.pal's open made to fail at
// will: a failure the tests cannot cause otherwise, as they run as root.
#include "palette_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "failing_stream.h"
#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const std::string palette = "1 2 3\r\n";

// The errno value that opening o.pal fails with; 0 opens it.
int palette_open_error = 0;

std::FILE* open_with_palette_fault(const char* name, const char* mode) {
  if (palette_open_error != 0 && std::strcmp(name, "o.pal") == 0) {
    errno = palette_open_error;
    return nullptr;
  }
  return std::fopen(name, mode);
}

// Runs the conversion in `dir`, with its messages caught.
struct run_result {
  int exit_status;
  std::string messages;
};

run_result convert_in(const scratch_dir& dir, int open_error) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir.work());
  palette_open_error = open_error;
  captured_stream messages;
  const int status = convert_palette_files(open_with_palette_fault, messages.get());
  fs::current_path(previous);
  return {status, messages.text()};
}

enum class output_kind { none, other_file, hard_link, symbolic_link };

// Makes o.c as `kind`; false when this system cannot make that kind of link.
bool make_output(const scratch_dir& dir, output_kind kind) {
  std::error_code error;
  switch (kind) {
    case output_kind::none:
      break;
    case output_kind::other_file:
      write_file(dir.file("o.c"), "another list\n");
      break;
    case output_kind::hard_link:
      fs::create_hard_link(dir.file("o.pal"), dir.file("o.c"), error);
      break;
    case output_kind::symbolic_link:
      fs::create_symlink("o.pal", dir.file("o.c"), error);
      break;
  }
  if (error) {
    std::cout << "skipped: this system cannot make the link: " << error.message() << '\n';
  }
  return !error;
}

// o.c as another name of o.pal is refused before o.c is created, whether or not o.pal can be
// opened, so the palette is never emptied through the link. Another o.c is replaced, even when
// o.pal cannot be read.
TEST(ConvertPaletteFiles, RefusesAnOutputThatIsThePaletteEvenWhenItCannotBeOpened) {
  const std::string refused = "palconv: o.c: is the same file as o.pal; left unchanged\n";
  const struct {
    output_kind output;
    int open_error;
    std::string messages;
    const char* why;
  } cases[] = {
      {output_kind::hard_link, 0, refused, "hard link"},
      {output_kind::symbolic_link, 0, refused, "symbolic link"},
      {output_kind::hard_link, EACCES, refused, "hard link, o.pal not readable"},
      {output_kind::symbolic_link, EACCES, refused, "symbolic link, o.pal not readable"},
      {output_kind::hard_link, ENFILE, refused, "hard link, no file can be opened"},
      {output_kind::none, EACCES, std::string("palconv: o.pal: ") + std::strerror(EACCES) + "\n",
       "no o.c, o.pal not readable"},
      {output_kind::other_file, ENFILE,
       std::string("palconv: o.pal: ") + std::strerror(ENFILE) + "\n",
       "another o.c, no file can be opened"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), palette);
    if (!make_output(dir, c.output)) {
      continue;
    }
    const run_result result = convert_in(dir, c.open_error);
    EXPECT_EQ(result.exit_status, 1) << c.why;
    EXPECT_EQ(result.messages, c.messages) << c.why;
    EXPECT_EQ(read_file(dir.file("o.pal")), palette) << c.why;
    if (c.output == output_kind::none || c.output == output_kind::other_file) {
      EXPECT_TRUE(fs::is_regular_file(dir.file("o.c"))) << c.why;
      EXPECT_EQ(fs::file_size(dir.file("o.c")), 0u) << c.why << ": created empty";
    }
  }
}

TEST(ConvertPaletteFiles, ConvertsAndWarns) {
  const scratch_dir dir;
  write_file(dir.file("o.pal"), "1 2 3\n4 5 6\n");
  const run_result result = convert_in(dir, 0);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.messages,
            "palconv: o.pal: warning: line 1 has an LF that follows no CR; lines end at CR, so "
            "what follows the LF reads as part of line 1\n");
  EXPECT_EQ(read_file(dir.file("o.c")), "{\r\n 1, 2, 0,\r\n}\r\n");
}

#ifdef __GLIBC__
// The o.c that the test's opener gives: its close fails as it says.
failing_stream* list_stream = nullptr;

std::FILE* open_with_failing_list(const char* name, const char* mode) {
  return std::strcmp(name, "o.c") == 0 ? open_failing_stream(*list_stream) : std::fopen(name, mode);
}
#endif

// A close of o.c that fails after every write went through loses what the system had yet to
// write out: the run fails with the reason, and prints no warning.
TEST(ConvertPaletteFiles, AFailingCloseOfTheListFailsTheRun) {
#ifndef __GLIBC__
  GTEST_SKIP() << "failing streams are made with glibc's fopencookie";
#else
  for (const int close_error : {ENOSPC, EIO}) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), "1 2 3\n4 5 6\n");
    failing_stream stream{0, close_error, 0, {}};
    list_stream = &stream;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.work());
    captured_stream messages;
    const int status = convert_palette_files(open_with_failing_list, messages.get());
    fs::current_path(previous);
    EXPECT_EQ(status, 1) << close_error;
    EXPECT_EQ(messages.text(), std::string("palconv: o.c: ") + std::strerror(close_error) + "\n");
    EXPECT_EQ(stream.written, "{\r\n 1, 2, 0,\r\n}\r\n") << "every write went through";
    EXPECT_EQ(stream.closes, 1);
  }
#endif
}

}  // namespace
