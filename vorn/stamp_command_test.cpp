// vorn stamp on real files in a fresh directory, in this process, with a clock of the test's own
// and its calls made to fail one at a time.
#include "stamp_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "failing_file_calls.h"
#include "process_number.h"
#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

// The path is relative, so it has to resolve inside the scratch directory of each run. The
// messages show it as given, which lets the expected lines be written without the directory's
// name.
const char* const output = "gen/build.c";

// Both clocks below count their calls here, because a plain function pointer carries no state of
// its own.
int clock_readings = 0;

// The last second of a leap day: one second more, 951868800, is already 1 March 2000, 00:00:00.
clock_reading leap_day_clock() {
  ++clock_readings;
  return {951868799, true};  // 29 February 2000, 23:59:59
}

// The number returned, 4294967295, is itself within the range an override may have, so only the
// false flag marks the reading as failed.
clock_reading failed_clock() {
  ++clock_readings;
  return {~std::uint32_t{0}, false};
}

using run_result = command_result;

run_result stamp_in(const scratch_dir& dir, const file_calls& calls, clock_reading (*read)(),
                    const char* override_text, bool hidden) {
  // Reset before each run, so that a test can read the count afterwards as that run's alone.
  clock_readings = 0;
  return run_in(dir, [&](std::FILE* messages) {
    return write_stamp_file(calls, read, override_text, hidden, output, messages);
  });
}

// The unit as hosts compile it: its visibility said where the compiler can, the names declared
// before they are defined, for C and C++.
std::string unit_of(const char* date, const char* time, bool hidden = false) {
  // The text is spelled out again here instead of being taken from the command's constants, so a
  // change to the unit's wording has to be made in both places to pass.
  const std::string comment =
      hidden ? "/* The build's date and time, written by vorn stamp --hidden: kept out of a shared "
               "library's\n"
               "   exports where the compiler can, so that it neither offers its stamp nor takes "
               "another's. */\n"
             : "/* The build's date and time, written by vorn stamp. */\n";
  // The pieces are joined with '\n' and converted as a whole, to match a file written through a
  // text-mode stream.
  return with_platform_line_ends(
      comment +
      "#if defined(__GNUC__) && __GNUC__ >= 4 && (defined(__ELF__) || defined(__APPLE__))\n"
      "#define VORN_STAMP_VISIBILITY\n"
      "#pragma GCC visibility push(" +
      (hidden ? "hidden" : "default") +
      ")\n"
      "#endif\n"
      "#ifdef __cplusplus\n"
      "extern \"C\" {\n"
      "#endif\n"
      "extern char VORN_BUILD_DATE[];\n"
      "extern char VORN_BUILD_TIME[];\n"
      "char VORN_BUILD_DATE[] = \"" +
      date + "\";\nchar VORN_BUILD_TIME[] = \"" + time +
      "\";\n"
      "#ifdef __cplusplus\n"
      "}\n"
      "#endif\n"
      "#ifdef VORN_STAMP_VISIBILITY\n"
      "#pragma GCC visibility pop\n"
      "#endif\n");
}

TEST(WriteStampFile, WritesOneReadingAsAUnitOfItsOwn) {
  // An override's row expects 0 readings, which shows that the clock is not even asked. 952610709
  // is midnight of 9 March 2000 (952560000) plus 50709 seconds, which is 14:05:09. "0" is a real
  // override, the epoch itself, and must not be taken for an absent one.
  const struct {
    const char* override_text;
    bool hidden;
    int readings;
    std::string unit;
    const char* why;
  } cases[] = {
      {nullptr, false, 1, unit_of("29 February 2000", "23:59:59"), "the clock, read once"},
      {"", false, 1, unit_of("29 February 2000", "23:59:59"), "an empty override is none"},
      {"952610709", false, 0, unit_of("9 March 2000", "14:05:09"), "the override alone"},
      {"0", true, 0, unit_of("1 January 1970", "00:00:00", true), "hidden"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    fs::create_directories(dir.file("gen"));
    // Were the old file overwritten in place, its tail would remain after the shorter unit and the
    // comparison below would fail.
    write_file(dir.file(output),
               "an old stamp, longer than the new one, which goes whole" + std::string(1000, '.'));
    const run_result result =
        stamp_in(dir, system_file_calls, leap_day_clock, c.override_text, c.hidden);
    EXPECT_EQ(result.exit_status, 0) << c.why;
    EXPECT_EQ(result.messages, "") << c.why;
    EXPECT_EQ(clock_readings, c.readings) << c.why;
    EXPECT_EQ(read_file(dir.file(output)), c.unit) << c.why;
    // A temporary file left beside the output would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("gen")), fs::directory_iterator()), 1)
        << c.why << ": the stamp and nothing else";
  }
}

// The line for a stamp that could not be made: it names the output itself, since no new version
// has been started by then.
std::string failure_line(const std::string& reason) {
  return std::string("vorn: ") + output + ": " + reason + "\n";
}

// The line for a failed `operation` on the stamp's first new version, for `error`.
std::string new_version_line(const char* operation, int error) {
  // In process 4321 the path would read gen/build.c.vorn-4321-0. The test can use its own process
  // number because the command runs inside it.
  return std::string("vorn: cannot ") + operation + " " + output + ".vorn-" +
         std::to_string(this_process()) + "-0: " + std::strerror(error) + "\n";
}

// A stamp that cannot be made or written leaves none, so that no build compiles an old one in.
TEST(WriteStampFile, EveryFailureLeavesNoStamp) {
  // The first three rows fail while the stamp is made, so they need no faulty call; the others
  // fail at successive steps of replacing the file. "12 " shows that a trailing space is refused,
  // and 4294967296 is one more than the largest value accepted.
  const struct {
    clock_reading (*read)();
    const char* override_text;
    call_fault fault;
    std::string messages;
  } cases[] = {
      {failed_clock, nullptr, {}, failure_line("the system clock cannot be read")},
      {leap_day_clock,
       "12 ",
       {},
       failure_line("SOURCE_DATE_EPOCH \"12 \" must be decimal digits "
                    "with a value from 0 to 4294967295")},
      {leap_day_clock,
       "4294967296",
       {},
       failure_line("SOURCE_DATE_EPOCH \"4294967296\" must be "
                    "decimal digits with a value from 0 to "
                    "4294967295")},
      {leap_day_clock,
       nullptr,
       {file_call::create_new, EACCES, 1},
       new_version_line("create", EACCES)},
      {leap_day_clock, nullptr, {file_call::write, ENOSPC, 1}, new_version_line("write", ENOSPC)},
      {leap_day_clock, nullptr, {file_call::close, EIO, 1}, new_version_line("close", EIO)},
      {leap_day_clock,
       nullptr,
       {file_call::rename, EXDEV, 1},
       "vorn: cannot rename " + std::string(output) + ".vorn-" + std::to_string(this_process()) +
           "-0 to " + output + ": " + std::strerror(EXDEV) + "\n"},
  };
  for (const auto& c : cases) {
    // With an old stamp the run has to remove it; without one, its absence must change neither the
    // message nor the exit status.
    for (const bool old_stamp : {false, true}) {
      const scratch_dir dir;
      fs::create_directories(dir.file("gen"));
      if (old_stamp) {
        write_file(dir.file(output), "an old stamp\n");
      }
      // Counted after the old stamp is written and before the run, so a difference afterwards
      // comes from the run.
      const int descriptors = open_descriptors();
      const run_result result =
          stamp_in(dir, calls_failing(c.fault), c.read, c.override_text, false);
      EXPECT_EQ(result.exit_status, 1) << c.messages;
      EXPECT_EQ(result.messages, c.messages);
      // An empty directory rules out both the old stamp and a partly written new version.
      EXPECT_TRUE(fs::is_empty(dir.file("gen"))) << c.messages;
      EXPECT_EQ(open_descriptors(), descriptors) << c.messages << ": a file left open";
    }
  }
}

// The build's environment wins over what the build was configured with, and an empty value is
// none.
TEST(EpochToStamp, TheEnvironmentFirstThenTheDefault) {
  // "bad" comes back unchanged, because the function only chooses between its arguments; the
  // digits are checked later, when the stamp is made. An empty environment with no default gives
  // null, not the empty string.
  const struct {
    const char* environment;
    const char* default_epoch;
    const char* stamped;
  } cases[] = {
      {"951868799", "0", "951868799"},
      {"951868799", nullptr, "951868799"},
      {"", "0", "0"},
      {nullptr, "0", "0"},
      {nullptr, nullptr, nullptr},
      {"", nullptr, nullptr},
      {"bad", "0", "bad"},
  };
  for (const auto& c : cases) {
    const char* const stamped = epoch_to_stamp(c.environment, c.default_epoch);
    // EXPECT_STREQ takes two nulls as equal but null and "" as different, so the rows that expect
    // null are checked exactly.
    EXPECT_STREQ(stamped, c.stamped) << (c.environment != nullptr ? c.environment : "(unset)");
  }
}

}  // namespace
