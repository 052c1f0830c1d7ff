// End-to-end: the built status_epoch, run as the Bazel rules' stamped action runs it, on the
// built vorn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tool_run.h"

namespace {

using namespace test_support;

const std::string status_epoch = STATUS_EPOCH_PATH;
const std::string vorn = VORN_PATH;

// status_epoch STATUS vorn stamp -- OUTPUT in `dir`, with no SOURCE_DATE_EPOCH of the caller's.
tool_result stamp_from_status(const scratch_dir& dir, const std::string& status,
                              const std::string& output) {
  return run_tool(dir, status_epoch, {{"SOURCE_DATE_EPOCH", nullptr}},
                  {status, vorn, "stamp", "--", output});
}

// BUILD_TIMESTAMP is read wherever it is in the status file: a workspace status command's keys
// that sort before it come first, as Bazel writes the file.
TEST(StatusEpoch, StampsTheBuildTimestampOfTheStatusFile) {
  const struct {
    const char* status;
    const char* why;
  } cases[] = {
      {"BUILD_TIMESTAMP 951868799\n", "the timestamp alone"},
      {"BUILD_SCM_REVISION 0123abcd\nBUILD_SCM_STATUS modified\nBUILD_TIMESTAMP 951868799\n",
       "after the keys that sort before it"},
      {"BUILD_TIMESTAMPS 1\nBUILD_TIMESTAMP 951868799\nZ_KEY 2\n",
       "after a key that starts with its name, and before another"},
      {"A_KEY x\r\nBUILD_TIMESTAMP 951868799\r\n", "in CR LF lines"},
      {"A_KEY x\nBUILD_TIMESTAMP 951868799", "on a last line with no line end"},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    write_file(dir.file("volatile-status.txt"), c.status);
    const tool_result result = stamp_from_status(dir, "volatile-status.txt", "build.c");
    EXPECT_EQ(result.exit_status, 0) << c.why << ": " << result.err;
    EXPECT_NE(read_file(dir.file("build.c")).find("\"29 February 2000\""), std::string::npos)
        << c.why;
  }
}

// Each argument reaches vorn as one, a path with a space too (Windows starts the command with
// one command line, which status_epoch must quote).
TEST(StatusEpoch, PassesAPathWithASpaceAsOneArgument) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("out dir"));
  write_file(dir.file("status file.txt"), "BUILD_TIMESTAMP 951868799\n");
  const tool_result result = stamp_from_status(dir, "status file.txt", "out dir/build.c");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(read_file(dir.file("out dir") / "build.c").find("\"23:59:59\""), std::string::npos);
}

// Without a timestamp to give, nothing runs: one line says why, and no unit is written.
TEST(StatusEpoch, FailsWithoutATimestampToGive) {
  const struct {
    const char* status;  // nullptr: no status file
    const char* message;
  } cases[] = {
      {"BUILD_SCM_REVISION 0123abcd\nBUILD_HOST vm\n",
       "status_epoch: volatile-status.txt: holds no BUILD_TIMESTAMP\n"},
      {"", "status_epoch: volatile-status.txt: holds no BUILD_TIMESTAMP\n"},
      {"BUILD_TIMESTAMP \n", "status_epoch: volatile-status.txt: holds no BUILD_TIMESTAMP\n"},
      {nullptr, "status_epoch: cannot open volatile-status.txt: "},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    if (c.status != nullptr) {
      write_file(dir.file("volatile-status.txt"), c.status);
    }
    const tool_result result = stamp_from_status(dir, "volatile-status.txt", "build.c");
    EXPECT_EQ(result.exit_status, 1) << c.message;
    EXPECT_EQ(result.err.rfind(with_platform_line_ends(c.message), 0), 0U) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("build.c"))) << c.message;
  }
}

}  // namespace
