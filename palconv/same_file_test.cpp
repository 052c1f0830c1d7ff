// is_same_file_by with files of the test's own making: identities that real files cannot be made
// to have on demand, such as one inode number on two devices.
#include "same_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The identities the fake lookups give: by name for o.pal and o.c, and of the open palette.
std::optional<file_identity> palette_by_name;
std::optional<file_identity> output_by_name;
std::optional<file_identity> open_palette;

bool fake_of_name(const char* name, file_identity* identity) {
  const std::optional<file_identity>& found =
      std::strcmp(name, "o.pal") == 0 ? palette_by_name : output_by_name;
  if (found) {
    *identity = *found;
  }
  return found.has_value();
}

bool fake_of_open_file(std::FILE* /*file*/, file_identity* identity) {
  if (open_palette) {
    *identity = *open_palette;
  }
  return open_palette.has_value();
}

TEST(IsSameFileBy, ComparesDeviceAndInodeOfTheFileRead) {
  // A stand-in for the open palette: only whether it is null matters to the fake lookup.
  std::FILE* const opened = stdin;
  constexpr std::optional<file_identity> none;
  const struct {
    std::optional<file_identity> palette;
    std::optional<file_identity> output;
    std::FILE* opened;
    std::optional<file_identity> open;
    bool same;
    const char* why;
  } cases[] = {
      {file_identity{5, 42}, file_identity{5, 42}, nullptr, none, true, "one file, two names"},
      {file_identity{5, 42}, file_identity{6, 42}, nullptr, none, false,
       "one inode number on two devices"},
      {file_identity{5, 42}, file_identity{5, 43}, nullptr, none, false, "two files on one device"},
      {file_identity{0x100000005, 42}, file_identity{5, 42}, nullptr, none, false,
       "devices that differ past 32 bits"},
      {file_identity{5, 0x10000002a}, file_identity{5, 42}, nullptr, none, false,
       "inodes that differ past 32 bits"},
      {file_identity{5, 42}, none, nullptr, none, false, "no output yet"},
      {none, file_identity{5, 42}, nullptr, none, false, "no palette"},
      {file_identity{5, 7}, file_identity{5, 42}, opened, file_identity{5, 42}, true,
       "the open palette is compared, not what its name now names"},
      {file_identity{5, 42}, file_identity{5, 42}, opened, file_identity{5, 7}, false,
       "the open palette is another file than its name now names"},
      {file_identity{5, 42}, file_identity{5, 42}, opened, none, false,
       "the open palette cannot be looked up"},
  };
  for (const auto& c : cases) {
    palette_by_name = c.palette;
    output_by_name = c.output;
    open_palette = c.open;
    EXPECT_EQ(is_same_file_by({fake_of_name, fake_of_open_file}, "o.pal", c.opened, "o.c"), c.same)
        << c.why;
  }
}

}  // namespace
