/*
 * Checks the stamp text against literal expected lines, then the writing of text against a real
 * file, a full device and a stream whose write and close fail on request. The formatting tests
 * fill time_fields by hand, so no clock count is split on the way. The writing tests pass an open
 * stream to write_and_close, which closes it, so they neither close it nor use it afterwards.
 */
#include "stamp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "failing_stream.h"
#include "tool_run.h"

namespace {

using namespace test_support;

// Day and month count from 0 in the fields: day 6 with month 2 must come out as "7 March". The
// weekday is filled in but has no place in the text.
TEST(FormatBuildStamp, FormatsDateAndTimeLines) {
  struct {
    time_fields fields;  // hour, minute, second, day, month, year, weekday
    const char* text;
    const char* why;
  } const cases[] = {
      {{0, 0, 0, 0, 0, 1970, 3},
       "char VORN_BUILD_DATE[] = \"1 January 1970\";\nchar VORN_BUILD_TIME[] = \"00:00:00\";\n",
       "first day is 1, never 0"},
      {{14, 5, 9, 6, 2, 2000, 1},
       "char VORN_BUILD_DATE[] = \"7 March 2000\";\nchar VORN_BUILD_TIME[] = \"14:05:09\";\n",
       "single-digit minute and second padded, day not"},
      {{23, 59, 59, 28, 1, 2000, 1},
       "char VORN_BUILD_DATE[] = \"29 February 2000\";\nchar VORN_BUILD_TIME[] = \"23:59:59\";\n",
       "leap day"},
      {{6, 28, 15, 30, 11, 2106, 6},
       "char VORN_BUILD_DATE[] = \"31 December 2106\";\nchar VORN_BUILD_TIME[] = \"06:28:15\";\n",
       "longest day number and single-digit hour"},
      {{1, 2, 3, 9, 8, 1999, 0},
       "char VORN_BUILD_DATE[] = \"10 September 1999\";\nchar VORN_BUILD_TIME[] = \"01:02:03\";\n",
       "longest month name"},
  };
  for (const auto& c : cases) {
    build_stamp text{};
    ASSERT_TRUE(format_build_stamp(c.fields, &text)) << c.why;
    EXPECT_EQ(build_stamp_view(text), c.text) << c.why;
  }
}

// Ties longest_build_stamp to the real format: 126 characters and the NUL fill the 127-byte array,
// so one more byte in either line would make format_build_stamp return false.
TEST(FormatBuildStamp, TheWidestFieldsFitExactly) {
  constexpr std::int32_t widest = INT32_MIN;  // "-2147483648", 11 bytes; day + 1 is "-2147483647"
  // The month is an index into the names, so it alone must stay in range; 8 picks the longest
  // name.
  const time_fields fields{widest, widest, widest, widest, 8, widest, widest};  // September
  build_stamp text{};
  ASSERT_TRUE(format_build_stamp(fields, &text));
  EXPECT_EQ(text.length, longest_build_stamp);
  EXPECT_EQ(build_stamp_view(text),
            "char VORN_BUILD_DATE[] = \"-2147483647 September -2147483648\";\n"
            "char VORN_BUILD_TIME[] = \"-2147483648:-2147483648:-2147483648\";\n");
  const time_fields last_day{0, 0, 0, INT32_MAX, 0, 0, 0};
  ASSERT_TRUE(format_build_stamp(last_day, &text));
  // The + 1 keeps the line feed, so the end of the line is compared too.
  const std::string_view date_line =
      build_stamp_view(text).substr(0, build_stamp_view(text).find('\n') + 1);
  EXPECT_EQ(date_line, "char VORN_BUILD_DATE[] = \"2147483648 January 0\";\n")
      << "the day counts from 1 without overflow";
}

TEST(WriteAndClose, WritesTheWholeText) {
  const scratch_dir dir;
  const auto path = dir.file("out.c").string();
  // Binary mode stores a line feed as it is, so the same expected text holds where text mode would
  // write CR LF.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(write_and_close(file, "line one\nline two\n"), 0);
  EXPECT_EQ(read_file(path), "line one\nline two\n");
}

TEST(WriteAndClose, ReportsAFullDevice) {
#ifdef _WIN32
  GTEST_SKIP() << posix_only_fault;
#endif
  std::FILE* file = std::fopen("/dev/full", "w");
  ASSERT_NE(file, nullptr);
  // A text this short normally fits the stream's buffer, so fwrite succeeds and the error first
  // shows at the flush.
  EXPECT_EQ(write_and_close(file, "char VORN_BUILD_DATE[] = \"1 January 1970\";\n"), ENOSPC);
}

// Each call that can fail, the last one (the close) among them, fails after those before it
// succeeded: the first failure is what is returned, and the file is closed once in every case.
TEST(WriteAndClose, ReturnsTheFirstFailureAndAlwaysCloses) {
#ifndef __GLIBC__
  GTEST_SKIP() << "failing streams are made with glibc's fopencookie";
#else
  const std::string text = "char VORN_BUILD_DATE[] = \"1 January 1970\";\n";
  const struct {
    int write_error;
    int close_error;
    int returned;
    const char* why;
  } cases[] = {
      {0, 0, 0, "nothing fails"},
      {ENOSPC, 0, ENOSPC, "the write fails"},
      {0, EIO, EIO, "only the close fails, after a write that went through"},
      {EFBIG, EIO, EFBIG, "the write fails, then the close: the first is kept"},
  };
  for (const auto& c : cases) {
    failing_stream stream{c.write_error, c.close_error, 0, {}};
    std::FILE* const file = open_failing_stream(stream);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(write_and_close(file, text), c.returned) << c.why;
    EXPECT_EQ(stream.closes, 1) << c.why;
    // A failed write leaves nothing behind, while a failure of the close alone comes after the
    // whole text has arrived.
    EXPECT_EQ(stream.written, c.write_error == 0 ? text : "") << c.why;
  }
#endif
}

}  // namespace
