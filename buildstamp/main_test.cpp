// End-to-end: the built buildstamp, run in a fresh directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "clock.h"
#include "stamp.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

const std::string buildstamp = TOOL_PATH;

// build.c is written in text mode: its line ends are the platform's.
std::string stamp_file(const char* date, const char* time) {
  return with_platform_line_ends(std::string("char VORN_BUILD_DATE[] = \"") + date +
                                 "\";\nchar VORN_BUILD_TIME[] = \"" + time + "\";\n");
}

tool_result run_with_epoch(const scratch_dir& dir, const char* epoch) {
  return run_tool(dir, buildstamp, {{"SOURCE_DATE_EPOCH", epoch}});
}

std::string stamp_at(std::uint32_t count) {
  time_fields t{};
  split_clock_count(count, &t.hour, &t.minute, &t.second, &t.day, &t.month, &t.year, &t.weekday);
  return with_platform_line_ends(build_stamp_text(t));
}

TEST(Buildstamp, StampsTheClockWhenNoEpochIsSet) {
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    const scratch_dir dir;
    const std::uint32_t before = read_clock_count();
    const tool_result result = run_with_epoch(dir, unset);
    const std::uint32_t after = read_clock_count();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::string written = read_file(dir.file("build.c"));
    bool matches_a_second_of_the_run = false;
    for (std::uint32_t count = before; count <= after; ++count) {
      matches_a_second_of_the_run |= written == stamp_at(count);
    }
    EXPECT_TRUE(matches_a_second_of_the_run) << written;
  }
}

TEST(Buildstamp, StampsTheEpochGiven) {
  struct {
    const char* epoch;
    const char* date;
    const char* time;
  } const cases[] = {
      {"0", "1 January 1970", "00:00:00"},           {"0000000001", "1 January 1970", "00:00:01"},
      {"952610709", "9 March 2000", "14:05:09"},     {"951868799", "29 February 2000", "23:59:59"},
      {"2147483648", "19 January 2038", "03:14:08"}, {"4294967295", "7 February 2106", "06:28:15"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const tool_result result = run_with_epoch(dir, c.epoch);
    EXPECT_EQ(result.exit_status, 0) << c.epoch;
    EXPECT_EQ(result.out + result.err, "") << c.epoch;
    EXPECT_EQ(read_file(dir.file("build.c")), stamp_file(c.date, c.time)) << c.epoch;
  }
}

TEST(Buildstamp, RejectsABadEpochWithoutTouchingBuildC) {
  for (const char* epoch : {"4294967296", "-1", "+5", " 5", "5 ", "5s", "1.5", "0x10", "abc"}) {
    const scratch_dir dir;
    write_file(dir.file("build.c"), "previous contents\n");
    const tool_result result = run_with_epoch(dir, epoch);
    EXPECT_EQ(result.exit_status, 1) << epoch;
    EXPECT_EQ(result.out, "") << epoch;
    EXPECT_EQ(result.err, with_platform_line_ends("buildstamp: SOURCE_DATE_EPOCH must be decimal "
                                                  "digits with a value from 0 to 4294967295\n"))
        << epoch;
    EXPECT_EQ(read_file(dir.file("build.c")), "previous contents\n") << epoch;
  }
}

TEST(Buildstamp, IgnoresArguments) {
  const scratch_dir dir;
  const tool_result result = run_tool(dir, buildstamp, {{"SOURCE_DATE_EPOCH", "0"}}, "--help x.c");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(dir.file("build.c")), stamp_file("1 January 1970", "00:00:00"));
  EXPECT_FALSE(fs::exists(dir.file("x.c")));
}

TEST(Buildstamp, ReplacesALongerBuildCAsAWhole) {
  const scratch_dir dir;
  write_file(dir.file("build.c"), std::string(4096, 'x'));
  ASSERT_EQ(run_with_epoch(dir, "0").exit_status, 0);
  EXPECT_EQ(read_file(dir.file("build.c")), stamp_file("1 January 1970", "00:00:00"));
}

TEST(Buildstamp, TwoRunsWithOneEpochGiveIdenticalFiles) {
  const scratch_dir first;
  const scratch_dir second;
  ASSERT_EQ(run_with_epoch(first, "1700000000").exit_status, 0);
  ASSERT_EQ(run_with_epoch(second, "1700000000").exit_status, 0);
  EXPECT_EQ(read_file(first.file("build.c")), read_file(second.file("build.c")));
}

TEST(Buildstamp, ReportsABuildCThatCannotBeOpened) {
  const scratch_dir dir;
  fs::create_directory(dir.file("build.c"));
  const tool_result result = run_with_epoch(dir, "0");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, with_platform_line_ends("Error creating/updating build.c\n"));
  EXPECT_EQ(result.err.rfind("buildstamp: build.c: ", 0), 0u) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  EXPECT_TRUE(fs::is_directory(dir.file("build.c")));
}

TEST(Buildstamp, ReportsAWriteThatFails) {
#ifdef _WIN32
  GTEST_SKIP() << posix_only_fault;
#endif
  const scratch_dir dir;
  fs::create_symlink("/dev/full", dir.file("build.c"));
  const tool_result result = run_with_epoch(dir, "0");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "Error creating/updating build.c\n");
  EXPECT_EQ(result.err, "buildstamp: build.c: No space left on device\n");
}

TEST(Buildstamp, OutputCompilesAsStrictC89) {
  if (!c_compiler_available()) {
    GTEST_SKIP() << "no C compiler that this build's tests can run";
  }
  const scratch_dir dir;
  ASSERT_EQ(run_with_epoch(dir, "952610709").exit_status, 0);
  write_file(dir.file("main.c"),
             "#include <stdio.h>\n"
             "extern char VORN_BUILD_DATE[];\n"
             "extern char VORN_BUILD_TIME[];\n"
             "int main(void) {\n"
             "  printf(\"[%s] [%s]\\n\", VORN_BUILD_DATE, VORN_BUILD_TIME);\n"
             "  return 0;\n"
             "}\n");
  const tool_result run = compile_and_run_c89(dir, {"main.c", "build.c"}, "stamp_client");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, with_platform_line_ends("[9 March 2000] [14:05:09]\n"));
}

}  // namespace
