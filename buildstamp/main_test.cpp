// End-to-end: the built buildstamp, run in a fresh directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "clock.h"
#include "stamp.h"
#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const std::string buildstamp = TOOL_PATH;

// build.c is written in text mode: its line ends are the platform's.
std::string stamp_file(const char* date, const char* time) {
  // Spelled out by hand rather than made by the formatting code, so the tests that use it check
  // the exact form of the file.
  return with_platform_line_ends(std::string("char VORN_BUILD_DATE[] = \"") + date +
                                 "\";\nchar VORN_BUILD_TIME[] = \"" + time + "\";\n");
}

tool_result run_with_epoch(const scratch_dir& dir, const char* epoch) {
  return run_tool(dir, buildstamp, {{"SOURCE_DATE_EPOCH", epoch}});
}

// The expected file for a count, made with the same split and formatting functions that the tests
// above the tool use. It can therefore show which second was stamped, but not that the form is
// right; stamp_file covers that.
std::string stamp_at(std::uint32_t count) {
  build_stamp text{};
  EXPECT_TRUE(format_build_stamp(split_clock_count(count), &text));
  return with_platform_line_ends(build_stamp_view(text));
}

// The built tool reads the host's clock, which may step either way during the run: its stamp
// must be of a second near the readings around the run, an hour either side.
TEST(Buildstamp, StampsTheClockWhenNoEpochIsSet) {
  constexpr std::uint32_t slack = 3600;
  // Both values must lead to the clock. The cast gives the list one element type: a bare nullptr
  // and a string literal would not deduce to the same one.
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    const scratch_dir dir;
    const std::uint32_t before = read_clock().count;
    const tool_result result = run_with_epoch(dir, unset);
    const std::uint32_t after = read_clock().count;
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::string written = read_file(dir.file("build.c"));
    // The file holds text, not a count, so each second of the range is formatted and compared
    // until one matches.
    const auto stamped_between = [&written](std::uint32_t from, std::uint32_t to) {
      for (std::uint32_t count = from; count <= to; ++count) {
        if (written == stamp_at(count)) {
          return true;
        }
      }
      return false;
    };
    // The clock may have been set back between the two readings, and the loop needs its lower
    // bound first.
    const std::uint32_t low = std::min(before, after);
    const std::uint32_t high = std::max(before, after);
    // The narrow range is tried first, as it normally holds the stamp and takes few comparisons;
    // the wide one tries more than 7200 seconds. Subtracting the smaller of low and slack stops
    // the unsigned value from wrapping below 0.
    EXPECT_TRUE(stamped_between(low, high) ||
                stamped_between(low - std::min(low, slack), high + slack))
        << written;
  }
}

// Each epoch is stamped twice in one directory: the second run replaces the first run's file
// with an identical one.
TEST(Buildstamp, StampsTheEpochGiven) {
  // The dates are chosen at edges: the first and last count, a day of one digit, the last second
  // of a leap day and the first count past the signed range. "0000000001" shows that leading zeros
  // do not change the value.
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
    for (const char* run : {"first run", "second run"}) {
      const tool_result result = run_with_epoch(dir, c.epoch);
      EXPECT_EQ(result.exit_status, 0) << c.epoch << ", " << run;
      // Joined so that one comparison shows both streams to be silent.
      EXPECT_EQ(result.out + result.err, "") << c.epoch << ", " << run;
      EXPECT_EQ(read_file(dir.file("build.c")), stamp_file(c.date, c.time))
          << c.epoch << ", " << run;
    }
  }
}

// Every value here is non-empty, so none may fall back to the clock. The last has 41 digits and is
// shown with 40, the dots standing outside the quotes. The escape sequence must reach the message
// as \x1b and \x07, never as raw bytes that a terminal would act on.
TEST(Buildstamp, RejectsABadEpochShowingItSafelyWithoutTouchingBuildC) {
  struct {
    const char* epoch;
    const char* shown;
  } const cases[] = {
      {"4294967296", "\"4294967296\""},
      {"-1", "\"-1\""},
      {"+5", "\"+5\""},
      {" 5", "\" 5\""},
      {"5 ", "\"5 \""},
      {"5s", "\"5s\""},
      {"1.5", "\"1.5\""},
      {"0x10", "\"0x10\""},
      {"\x1b]0;owned\x07", "\"\\x1b]0;owned\\x07\""},
      {"\xc3\xa9t\xc3\xa9", "\"\\xc3\\xa9t\\xc3\\xa9\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"12345678901234567890123456789012345678901",
       "\"1234567890123456789012345678901234567890\"..."},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    // Opening build.c for writing would already empty it, so the old text surviving shows that the
    // value is checked before the file is opened.
    write_file(dir.file("build.c"), "previous contents\n");
    const tool_result result = run_with_epoch(dir, c.epoch);
    EXPECT_EQ(result.exit_status, 1) << c.epoch;
    EXPECT_EQ(result.out, "") << c.epoch;
    EXPECT_EQ(result.err,
              with_platform_line_ends(std::string("buildstamp: SOURCE_DATE_EPOCH ") + c.shown +
                                      " must be decimal digits with a value from 0 "
                                      "to 4294967295\n"))
        << c.epoch;
    EXPECT_EQ(read_file(dir.file("build.c")), "previous contents\n") << c.epoch;
  }
}

// The option handling is tested on its own; here the built tool answers, touching no file even
// with a bad SOURCE_DATE_EPOCH, and a run with other arguments stamps as usual.
TEST(Buildstamp, AnswersItsOptionsAndIgnoresOtherArguments) {
  const std::string unchanged = "previous contents\n";
  // The epoch "bad" would make a stamping run exit with 1, so status 0 shows that the option was
  // answered before the variable mattered. In the last case --help comes second and is ignored
  // like x.c, and the file is stamped.
  const struct {
    std::vector<std::string> arguments;
    const char* epoch;
    std::string out;
    std::string build_c;
  } cases[] = {
      {{"--help"}, "bad", "usage: buildstamp [--help | --version]\n", unchanged},
      {{"--version"}, "bad", "buildstamp " VORN_VERSION "\n", unchanged},
      {{"x.c", "--help"}, "0", "", stamp_file("1 January 1970", "00:00:00")},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("build.c"), unchanged);
    const tool_result result =
        run_tool(dir, buildstamp, {{"SOURCE_DATE_EPOCH", c.epoch}}, c.arguments);
    EXPECT_EQ(result.exit_status, 0) << c.arguments[0];
    // Compared as a prefix, so the --help case pins the first line of the usage and leaves the
    // wording after it free.
    EXPECT_EQ(result.out.substr(0, with_platform_line_ends(c.out).size()),
              with_platform_line_ends(c.out))
        << c.arguments[0];
    EXPECT_EQ(result.err, "") << c.arguments[0];
    EXPECT_EQ(read_file(dir.file("build.c")), c.build_c) << c.arguments[0];
    // An ignored argument must not be taken for the name of an output file.
    EXPECT_FALSE(fs::exists(dir.file("x.c")));
  }
  // The rest of the help text is checked for two mentions that its reader depends on.
  const scratch_dir dir;
  const tool_result help = run_tool(dir, buildstamp, {}, {"--help"});
  EXPECT_NE(help.out.find("man buildstamp"), std::string::npos) << "points to the manual";
  EXPECT_NE(help.out.find("SOURCE_DATE_EPOCH"), std::string::npos);
}

TEST(Buildstamp, ReplacesALongerBuildCAsAWhole) {
  const scratch_dir dir;
  // Far longer than a stamp: if the file were overwritten without being truncated, a tail of x
  // would remain after the new text.
  write_file(dir.file("build.c"), std::string(4096, 'x'));
  ASSERT_EQ(run_with_epoch(dir, "0").exit_status, 0);
  EXPECT_EQ(read_file(dir.file("build.c")), stamp_file("1 January 1970", "00:00:00"));
}

TEST(Buildstamp, ReportsABuildCThatCannotBeOpened) {
  const scratch_dir dir;
  // A directory of that name makes the open fail whatever rights the test runs with, which a
  // read-only file would not do for root.
  fs::create_directory(dir.file("build.c"));
  const tool_result result = run_with_epoch(dir, "0");
  EXPECT_EQ(result.exit_status, 1);
  // The general line goes to standard output and the reason to standard error, so each stream is
  // checked on its own.
  EXPECT_EQ(result.out, with_platform_line_ends("Error creating/updating build.c\n"));
  // The reason after this prefix is the system's own wording and differs between platforms, so it
  // is not compared.
  EXPECT_EQ(result.err.rfind("buildstamp: build.c: ", 0), 0u) << result.err;
  // The first line break being the last character means exactly one line.
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  EXPECT_TRUE(fs::is_directory(dir.file("build.c")));
}

TEST(Buildstamp, ReportsAWriteThatFails) {
#ifdef _WIN32
  // GTEST_SKIP returns from the test, so nothing below runs on Windows.
  GTEST_SKIP() << posix_only_fault;
#endif
  const scratch_dir dir;
  // /dev/full opens normally and fails writes with ENOSPC. As buffered output may reach the device
  // only at a flush or close, a tool that ignored those results would report success here.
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
  // The client declares the arrays as a user of build.c would, so this checks the names and types
  // through the linker as well as the syntax. The brackets in its output would reveal stray spaces
  // around the date or time.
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

// An answer to an option that cannot be written fails with the reason, and touches no file.
TEST(Buildstamp, AnAnswerThatCannotBeWrittenFails) {
#ifdef _WIN32
  GTEST_SKIP() << posix_only_fault;
#endif
  // Covers -h as well, the short form that the usage line does not list.
  for (const char* option : {"--help", "-h", "--version"}) {
    const scratch_dir dir;
    // The usage text is short enough to wait in the stream's buffer, so the failure may show only
    // when that is flushed; the exit status must still report it.
    const tool_result result = run_tool_writing_to(dir, buildstamp, "/dev/full", {option});
    EXPECT_EQ(result.exit_status, 1) << option;
    EXPECT_EQ(result.err, "buildstamp: standard output: No space left on device\n") << option;
    // No build.c may appear, so a failed answer does not turn into a stamping run.
    EXPECT_TRUE(fs::is_empty(dir.work())) << option;
  }
}

}  // namespace
