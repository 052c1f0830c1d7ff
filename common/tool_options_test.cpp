#include "tool_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct answer {
  bool answered;
  std::string printed;
};

answer answer_for(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "tool");
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  std::FILE* const out = std::tmpfile();
  const bool answered =
      answer_options(static_cast<int>(arguments.size()), argv.data(), "usage\n", "tool 1.0", out);
  std::string printed(256, '\0');
  std::rewind(out);
  printed.resize(std::fread(printed.data(), 1, printed.size(), out));
  static_cast<void>(std::fclose(out));
  return {answered, printed};
}

// Only the first argument counts, spelled exactly so; everything else is left to be ignored.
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
      {{}, false, ""},
      {{""}, false, ""},
      {{"x.c", "--help"}, false, ""},
      {{"--helpx"}, false, ""},
      {{"-H"}, false, ""},
      {{"--Version"}, false, ""},
      {{"-v"}, false, ""},
      {{"--", "-h"}, false, ""},
  };
  for (const auto& c : cases) {
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    const answer result = answer_for(c.arguments);
    EXPECT_EQ(result.answered, c.answered) << shown;
    EXPECT_EQ(result.printed, c.printed) << shown;
  }
}

}  // namespace
