// The run on a real build.c in a fresh directory, in this process, with a clock of the test's own:
// one that cannot be read, a fault the system clock does not make on demand.
#include "stamp_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

int clock_readings = 0;

clock_reading failed_clock() {
  ++clock_readings;
  return {~std::uint32_t{0}, false};
}

clock_reading leap_day_clock() {
  ++clock_readings;
  return {951868799, true};  // 29 February 2000, 23:59:59
}

struct run_result {
  int exit_status;
  std::string out;
  std::string errors;
};

std::string contents_of(std::FILE* file) {
  std::string text(4096, '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  static_cast<void>(std::fclose(file));
  return text;
}

// Runs the stamp in `dir`, with what it prints caught.
run_result stamp_in(const scratch_dir& dir, clock_reading (*read)(), const char* override_text) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir.work());
  std::FILE* const out = std::tmpfile();
  std::FILE* const errors = std::tmpfile();
  clock_readings = 0;
  const int status = write_build_stamp_file(read, override_text, out, errors);
  fs::current_path(previous);
  return {status, contents_of(out), contents_of(errors)};
}

const std::string leap_day_stamp = with_platform_line_ends(
    "char VORN_BUILD_DATE[] = \"29 February 2000\";\nchar VORN_BUILD_TIME[] = \"23:59:59\";\n");

TEST(WriteBuildStampFile, StampsOneReadingOfTheClockOrTheOverride) {
  const struct {
    clock_reading (*read)();
    const char* override_text;
    int readings;
    const char* why;
  } cases[] = {
      {leap_day_clock, nullptr, 1, "the clock, read once"},
      {leap_day_clock, "", 1, "an empty override is none"},
      {failed_clock, "951868799", 0, "an override: the clock is not read"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("build.c"), "previous contents\n");
    const run_result result = stamp_in(dir, c.read, c.override_text);
    EXPECT_EQ(result.exit_status, 0) << c.why;
    EXPECT_EQ(result.out + result.errors, "") << c.why;
    EXPECT_EQ(clock_readings, c.readings) << c.why;
    EXPECT_EQ(read_file(dir.file("build.c")), leap_day_stamp) << c.why;
  }
}

// A clock that cannot be read fails the run: no stamp of some other time, and build.c as it was,
// or still missing.
TEST(WriteBuildStampFile, AClockThatCannotBeReadLeavesBuildCAsItWas) {
  for (const bool with_build_c : {true, false}) {
    const scratch_dir dir;
    if (with_build_c) {
      write_file(dir.file("build.c"), "previous contents\n");
    }
    const run_result result = stamp_in(dir, failed_clock, nullptr);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.errors,
              "buildstamp: the system clock cannot be read; build.c is left as it was\n");
    if (with_build_c) {
      EXPECT_EQ(read_file(dir.file("build.c")), "previous contents\n");
    } else {
      EXPECT_FALSE(fs::exists(dir.file("build.c")));
    }
  }
}

}  // namespace
