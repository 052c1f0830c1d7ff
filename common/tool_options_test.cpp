/*
 * Runs answer_options on argument lists laid out like main's and compares its result and the exact
 * text printed, then follows an answer through finish_answer to an exit status. The order of those
 * two calls matters: the answer can sit in the stream's buffer until finish_answer flushes it,
 * which is where a full device shows.
 */
#include "tool_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using test_support::captured_stream;

struct answer {
  bool answered;
  std::string printed;
};

// Lays the arguments out as main gets them: the tool name first and a null pointer last, which
// argc does not count. For "--help" alone that is argc 2 and three pointers. The pointers lead
// into the strings of `arguments`, so that vector must stay unchanged until the call returns.
answer answer_for(std::vector<std::string> arguments) {
  // Done before any pointer is taken, since an insertion can move the strings.
  arguments.insert(arguments.begin(), "tool");
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  captured_stream out;
  const bool answered = answer_options(static_cast<int>(arguments.size()), argv.data(), "usage\n",
                                       "tool 1.0", out.get());
  return {answered, out.text()};
}

// Only the first argument counts, spelled exactly so: each near miss, short and long, is left to
// be ignored like every other argument.
TEST(AnswerOptions, Table) {
  const struct {
    std::vector<std::string> arguments;
    bool answered;
    const char* printed;
  } cases[] = {
      {{"--help"}, true, "usage\n"},
      {{"-h"}, true, "usage\n"},
      {{"-h", "o.pal"}, true, "usage\n"},
      {{"--version"}, true, "tool 1.0\n"},
      {{"--version", "--help"}, true, "tool 1.0\n"},
      {{"--help", "--version"}, true, "usage\n"},
      {{"-h", "--version"}, true, "usage\n"},
      {{}, false, ""},
      {{""}, false, ""},
      {{"x.c", "--help"}, false, ""},
      {{"--helpx"}, false, ""},
      {{"-H"}, false, ""},
      {{"--Version"}, false, ""},
      {{"-v"}, false, ""},
      {{"--", "-h"}, false, ""},
      {{"-help"}, false, ""},
      {{"--hel"}, false, ""},
      {{"--help="}, false, ""},
      {{"--help "}, false, ""},
      {{" --help"}, false, ""},
      {{"-hh"}, false, ""},
      {{"h"}, false, ""},
      {{"-"}, false, ""},
      {{"--"}, false, ""},
      {{"-version"}, false, ""},
      {{"--versio"}, false, ""},
      {{"--versions"}, false, ""},
      {{"--version=1"}, false, ""},
      {{"-V"}, false, ""},
  };
  for (const auto& c : cases) {
    // An empty list has no first element to name the row by.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    const answer result = answer_for(c.arguments);
    EXPECT_EQ(result.answered, c.answered) << shown;
    EXPECT_EQ(result.printed, c.printed) << shown;
  }
}

// The answer's exit status tells whether the whole answer got out, and why not.
TEST(FinishAnswer, FailsWithTheReasonWhenTheAnswerCannotBeWritten) {
  captured_stream errors;
  captured_stream out;
  char help[] = "--help";
  char* argv[] = {help, help, nullptr};
  ASSERT_TRUE(answer_options(2, argv, "usage\n", "tool 1.0", out.get()));
  EXPECT_EQ(finish_answer("tool", out.get(), errors.get()), EXIT_SUCCESS);
  // With nothing written so far, the text compared at the end can hold just the one failure line.
  EXPECT_EQ(std::ftell(errors.get()), 0) << "nothing to say";
#ifndef _WIN32
  std::FILE* const full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  // Still true on a full device: answer_options drops the result of its printing and leaves the
  // failure to finish_answer.
  ASSERT_TRUE(answer_options(2, argv, "usage\n", "tool 1.0", full));
  EXPECT_EQ(finish_answer("tool", full, errors.get()), EXIT_FAILURE);
  static_cast<void>(std::fclose(full));
  EXPECT_EQ(errors.text(), "tool: standard output: No space left on device\n");
#endif
}

}  // namespace
