// vorn show: the listing's lines, in colour or not as asked, and the built program on a
// pseudo-terminal and into a pipe, with and without NO_COLOR.
#include "show_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "failing_file_calls.h"
#include "palette_samples.h"
#include "tool_run.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const std::string palette = "0 0 0\r\n63 0 32\r\n255 128 64\r\n";
const std::string plain_listing =
    "    0     0     0     0\n"
    "    1    63     0    32\n"
    "    2   255   128    64\n";
const std::string coloured_listing =
    "    0     0     0     0  \x1b[48;2;0;0;0m      \x1b[0m\n"
    "    1    63     0    32  \x1b[48;2;63;0;32m      \x1b[0m\n"
    "    2   255   128    64  \x1b[48;2;255;128;64m      \x1b[0m\n";

struct show_result {
  int exit_status;
  std::string listing;
  std::string messages;
};

show_result show_in(const scratch_dir& dir, const std::string& text, bool coloured,
                    const file_calls& calls = system_file_calls) {
  write_file(dir.file("sky.pal"), text);
  captured_stream listing;
  captured_stream messages;
  const int status = show_palette_file(calls, dir.file("sky.pal").string().c_str(), coloured,
                                       listing.get(), messages.get());
  return {status, listing.text(), messages.text()};
}

TEST(ShowPaletteFile, ListsEachEntryAndColoursItWhenAsked) {
  const scratch_dir dir;
  const show_result plain = show_in(dir, palette, false);
  EXPECT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.listing, plain_listing);
  EXPECT_EQ(plain.messages, "");
  const show_result coloured = show_in(dir, palette, true);
  EXPECT_EQ(coloured.exit_status, 0);
  EXPECT_EQ(coloured.listing, coloured_listing);
}

// Colours as vorn preview reads them: 6-bit levels widened, clamped values marked.
TEST(ShowPaletteFile, ColoursAsPreviewReadsTheValues) {
  const scratch_dir dir;
  EXPECT_EQ(show_in(dir, "63 0 32\r\n", true).listing,
            "    0    63     0    32  \x1b[48;2;255;0;130m      \x1b[0m\n");
  EXPECT_EQ(show_in(dir, "-1 300 7\r\n1 2 3\r\n", true).listing,
            "    0    -1   300     7  \x1b[48;2;0;255;7m      \x1b[0m clamped\n"
            "    1     1     2     3  \x1b[48;2;1;2;3m      \x1b[0m\n");
  EXPECT_EQ(show_in(dir, "", true).listing, "");
}

TEST(ShowPaletteFile, WarnsAfterTheListing) {
  const scratch_dir dir;
  const show_result result = show_in(dir, "1 2 3\n", false);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.messages.find(":1: warning: an LF that follows no CR"),
            dir.file("sky.pal").string().size())
      << result.messages;
}

TEST(ShowPaletteFile, FailuresAreOneLine) {
  const scratch_dir dir;
  const struct {
    call_fault fault;
    bool coloured;
    const char* line;
  } cases[] = {
      {{file_call::open_input, ENOENT, 1}, false, "vorn: cannot open "},
      {{file_call::read, EIO, 1}, false, "vorn: cannot read "},
      {{file_call::open_input, EACCES, 2}, true, "vorn: cannot open "},
      {{file_call::read, EIO, 3}, true, "vorn: cannot read "},
      {{file_call::write, ENOSPC, 1}, false, "vorn: cannot write standard output: "},
  };
  for (const auto& c : cases) {
    const show_result result = show_in(dir, palette, c.coloured, calls_failing(c.fault));
    EXPECT_EQ(result.exit_status, 1) << c.line;
    EXPECT_EQ(result.messages.rfind(c.line, 0), 0U) << result.messages;
    EXPECT_EQ(result.messages.find('\n'), result.messages.size() - 1) << result.messages;
    EXPECT_NE(result.messages.find(std::strerror(c.fault.error)), std::string::npos);
  }
}

#ifndef _WIN32
// A reading that fails after the listing has begun, into a full device: the run says the one
// line of the first failure, the reading's, not a second of the listing's.
TEST(ShowPaletteFile, AReadingAndAListingThatBothFailSayOneLine) {
  const scratch_dir dir;
  write_file(dir.file("sky.pal"), plain_palette_lines(100000));
  std::FILE* const full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr) << std::strerror(errno);
  captured_stream messages;
  const int status =
      show_palette_file(calls_failing({file_call::read, EIO, 2}),
                        dir.file("sky.pal").string().c_str(), false, full, messages.get());
  static_cast<void>(std::fclose(full));
  EXPECT_EQ(status, 1);
  const std::string text = messages.text();
  EXPECT_EQ(text.rfind("vorn: cannot read ", 0), 0U) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

// A device gives other bytes, or none, when read again: a coloured listing refuses it before
// reading it, and a plain one, which reads it once, lists it.
TEST(ShowPaletteFile, ColoursOnlyARegularFile) {
  for (const bool coloured : {true, false}) {
    captured_stream listing;
    captured_stream messages;
    const int status =
        show_palette_file(system_file_calls, "/dev/null", coloured, listing.get(), messages.get());
    EXPECT_EQ(status, coloured ? 1 : 0);
    EXPECT_EQ(listing.text(), "");
    EXPECT_EQ(messages.text(),
              coloured ? "vorn: /dev/null: is no regular file, and this command reads a palette "
                         "twice (once for its range of values, once to draw it); save it to a "
                         "file first\n"
                       : "");
  }
}
#endif

TEST(ColoursListing, AutomaticColoursATerminalUnlessNoColorIsSet) {
  const struct {
    colour_choice choice;
    bool terminal;
    const char* no_color;
    bool coloured;
  } cases[] = {
      {colour_choice::automatic, true, nullptr, true},
      {colour_choice::automatic, true, "", true},
      {colour_choice::automatic, true, "1", false},
      {colour_choice::automatic, false, nullptr, false},
      {colour_choice::always, false, "1", true},
      {colour_choice::never, true, nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colours_listing(c.choice, c.terminal, c.no_color), c.coloured)
        << static_cast<int>(c.choice) << c.terminal << (c.no_color ? c.no_color : "unset");
  }
}

#ifndef _WIN32
// The built vorn with its standard output on `out` (the far end of which the caller reads
// through `reader`), NO_COLOR set to `no_color` unless null. Returns what came through.
std::string run_show(int out, int reader, const std::vector<std::string>& arguments,
                     const char* no_color) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "NO_COLOR=", 9) != 0) {
      environment.emplace_back(*variable);
    }
  }
  if (no_color != nullptr) {
    environment.push_back(std::string("NO_COLOR=") + no_color);
  }
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& variable : environment) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> words = {TOOL_PATH, "show"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, reader);
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out);
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  // A terminal's far end reads EIO, not 0, once the program has closed its end.
  while ((got = read(reader, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  close(reader);
  return text;
}

std::string show_on_terminal(const std::vector<std::string>& arguments, const char* no_color) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0) << std::strerror(errno);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(terminal, 0) << std::strerror(errno);
  std::string text = run_show(terminal, master, arguments, no_color);
  // The terminal turns each LF into CR LF on its way out.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

std::string show_into_pipe(const std::vector<std::string>& arguments, const char* no_color) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  return run_show(ends[1], ends[0], arguments, no_color);
}

TEST(VornShow, ColoursOnATerminalOnlyAndNeverUnderNoColor) {
  const scratch_dir dir;
  write_file(dir.file("sky.pal"), palette);
  const std::string path = dir.file("sky.pal").string();
  EXPECT_EQ(show_on_terminal({path}, nullptr), coloured_listing);
  EXPECT_EQ(show_on_terminal({path}, ""), coloured_listing) << "an empty NO_COLOR is unset";
  EXPECT_EQ(show_on_terminal({path}, "1"), plain_listing);
  EXPECT_EQ(show_on_terminal({"--color=never", "--", path}, nullptr), plain_listing);
  EXPECT_EQ(show_into_pipe({path}, nullptr), plain_listing);
  EXPECT_EQ(show_into_pipe({"--color=always", path}, "1"), coloured_listing);
  EXPECT_EQ(show_into_pipe({"--color=auto", path}, nullptr), plain_listing);
}
#endif

}  // namespace
