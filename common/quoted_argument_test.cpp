#include "quoted_argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#endif

namespace {

// The forms of Microsoft's own examples of how the C runtime splits a command line, read the
// other way: each argument, and the text that the runtime reads back as it.
TEST(QuotedArgument, TakesTheFormsTheRuntimeReadsBack) {
  const struct {
    const char* argument;
    const char* quoted;
    const char* why;
  } cases[] = {
      {"a b c", R"("a b c")", "spaces, inside the quotes"},
      {R"(ab"c)", R"("ab\"c")", "a quote, escaped"},
      {R"(a\\\b)", R"("a\\\b")", "backslashes before no quote, as they are"},
      {R"(a\"b)", R"("a\\\"b")", "a backslash before a quote, doubled, and the quote escaped"},
      {R"(C:\my tools\)", R"("C:\my tools\\")", "a backslash before the closing quote, doubled"},
      {"", R"("")", "an empty argument, kept as one"},
      {"\t", "\"\t\"", "a tab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoted_argument(c.argument), c.quoted) << c.why;
  }
}

#ifdef _WIN32
// The system's own parser splits the quoted arguments back into the same arguments.
TEST(QuotedArgument, SplitsBackThroughTheSystemParser) {
  const std::vector<std::string> arguments = {R"(C:\Program Files\vorn\vorn.exe)",
                                              "stamp",
                                              "--",
                                              R"(out dir\build.c)",
                                              R"(trailing\)",
                                              R"(a\"b)",
                                              R"(two\\)",
                                              "",
                                              R"(" quote first)",
                                              "tab\there"};
  // The first word of a command line is the program, which the parser reads by other rules.
  std::string line = "program";
  for (const std::string& argument : arguments) {
    line += ' ' + quoted_argument(argument);
  }
  const std::wstring wide(line.begin(), line.end());
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(wide.c_str(), &count);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1) << line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring back = split[i + 1];
    EXPECT_EQ(std::string(back.begin(), back.end()), arguments[i]) << line;
  }
  LocalFree(static_cast<HLOCAL>(split));
}
#endif

}  // namespace
