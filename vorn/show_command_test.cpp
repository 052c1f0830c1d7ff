// vorn show: the listing's lines, in colour or not as asked, an edit while it is read, and the
// built program on a pseudo-terminal, into a pipe and from one, with TERM, COLORTERM and NO_COLOR
// set each way.
#include "show_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "failing_file_calls.h"
#include "palette_samples.h"
#include "tool_run.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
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
const std::string eight_bit_line =
    "read as 8-bit levels (every value is 0-255), drawn as they are\n";
const std::string coloured_listing =
    eight_bit_line +
    "    0     0     0     0  \x1b[48;2;0;0;0m      \x1b[0m\n"
    "    1    63     0    32  \x1b[48;2;63;0;32m      \x1b[0m\n"
    "    2   255   128    64  \x1b[48;2;255;128;64m      \x1b[0m\n";
const std::string listing_256 = eight_bit_line +
                                "    0     0     0     0  \x1b[48;5;16m      \x1b[0m\n"
                                "    1    63     0    32  \x1b[48;5;234m      \x1b[0m\n"
                                "    2   255   128    64  \x1b[48;5;209m      \x1b[0m\n";

struct show_result {
  int exit_status;
  std::string listing;
  std::string messages;
};

show_result show_in(const scratch_dir& dir, const std::string& text, listing_colours colours,
                    const file_calls& calls = system_file_calls) {
  write_file(dir.file("sky.pal"), text);
  captured_stream listing;
  captured_stream messages;
  const int status = show_palette_file(calls, dir.file("sky.pal").string().c_str(), colours,
                                       listing.get(), messages.get());
  return {status, listing.text(), messages.text()};
}

constexpr listing_colours none = listing_colours::none;
constexpr listing_colours true_colour = listing_colours::true_colour;

TEST(ShowPaletteFile, ListsEachEntryAndColoursItWhenAsked) {
  const struct {
    listing_colours colours;
    const std::string& listing;
  } cases[] = {
      {none, plain_listing},
      {true_colour, coloured_listing},
      {listing_colours::palette_256, listing_256},
  };
  const scratch_dir dir;
  for (const auto& c : cases) {
    const show_result result = show_in(dir, palette, c.colours);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.listing, c.listing);
    EXPECT_EQ(result.messages, "");
  }
}

// Colours as vorn preview reads the values, under the line that says how: 6-bit levels
// widened, clamped values marked; no line for no entries.
TEST(ShowPaletteFile, ColoursAsPreviewReadsTheValues) {
  const scratch_dir dir;
  EXPECT_EQ(show_in(dir, "63 0 32\r\n", true_colour).listing,
            "read as 6-bit levels (every value is 0-63): v is drawn as round(v * 255 / 63)\n"
            "    0    63     0    32  \x1b[48;2;255;0;130m      \x1b[0m\n");
  EXPECT_EQ(show_in(dir, "-1 300 7\r\n1 2 3\r\n", true_colour).listing,
            "read as 8-bit levels clamped to 0-255: some values lie outside it\n"
            "    0    -1   300     7  \x1b[48;2;0;255;7m      \x1b[0m clamped\n"
            "    1     1     2     3  \x1b[48;2;1;2;3m      \x1b[0m\n");
  EXPECT_EQ(show_in(dir, "", true_colour).listing, "");
}

// Whatever their width, the fields have a space between them: awk and cut read them back.
TEST(ShowPaletteFile, FieldsAlwaysStandApart) {
  std::string text;
  for (int i = 0; i < 100001; ++i) {
    text += i % 2 == 0 ? "-32768 -32768 -32768\r\n" : "32767 -1 -32768\r\n";
  }
  const scratch_dir dir;
  for (const listing_colours colours : {none, true_colour}) {
    const show_result result = show_in(dir, text, colours);
    ASSERT_EQ(result.exit_status, 0) << result.messages;
    std::istringstream lines(result.listing);
    std::string line;
    if (colours != none) {
      std::getline(lines, line);
    }
    std::uint64_t index = 0;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string values[4];
      fields >> values[0] >> values[1] >> values[2] >> values[3];
      const bool even = index % 2 == 0;
      ASSERT_EQ(values[0], std::to_string(index)) << line;
      ASSERT_EQ(values[1], even ? "-32768" : "32767") << line;
      ASSERT_EQ(values[2], even ? "-32768" : "-1") << line;
      ASSERT_EQ(values[3], "-32768") << line;
      ++index;
    }
    EXPECT_EQ(index, 100001U);
  }
  EXPECT_EQ(show_in(dir, "-32768 1 -32768\r\n", none).listing, "    0 -32768     1 -32768\n");
}

TEST(ShowPaletteFile, WarnsAfterTheListing) {
  const scratch_dir dir;
  const show_result result = show_in(dir, "1 2 3\n", none);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.messages.find(":1: warning: an LF that follows no CR"),
            dir.file("sky.pal").string().size())
      << result.messages;
}

TEST(ShowPaletteFile, FailuresAreOneLine) {
  const scratch_dir dir;
  const struct {
    call_fault fault;
    listing_colours colours;
    const char* line;
  } cases[] = {
      {{file_call::open_input, ENOENT, 1}, none, "vorn: cannot open "},
      {{file_call::read, EIO, 1}, none, "vorn: cannot read "},
      {{file_call::state_of_open_file, EIO, 1}, none, "vorn: cannot read "},
      {{file_call::open_input, EACCES, 2}, true_colour, "vorn: cannot open "},
      {{file_call::read, EIO, 3}, true_colour, "vorn: cannot read "},
      {{file_call::write, ENOSPC, 1}, none, "vorn: cannot write standard output: "},
      {{file_call::write, ENOSPC, 1}, true_colour, "vorn: cannot write standard output: "},
  };
  for (const auto& c : cases) {
    const show_result result = show_in(dir, palette, c.colours, calls_failing(c.fault));
    EXPECT_EQ(result.exit_status, 1) << c.line;
    EXPECT_EQ(result.messages.rfind(c.line, 0), 0U) << result.messages;
    EXPECT_EQ(result.messages.find('\n'), result.messages.size() - 1) << result.messages;
    EXPECT_NE(result.messages.find(std::strerror(c.fault.error)), std::string::npos);
  }
}

int (*plain_read)(void*, char*, std::size_t, std::size_t*) = nullptr;
int reads_seen = 0;
int edit_at_read = 0;
std::string edit_path;
bool edit_in_place = false;

// Edits the palette once, after read number `edit_at_read`: in place (the same file, the same
// size, other values), or by appending a line.
int read_then_edit(void* file, char* buffer, std::size_t capacity, std::size_t* count) {
  const int error = plain_read(file, buffer, capacity, count);
  if (++reads_seen == edit_at_read) {
    if (edit_in_place) {
      std::FILE* const edited = std::fopen(edit_path.c_str(), "r+b");
      EXPECT_NE(edited, nullptr);
      static_cast<void>(std::fputs("9 9 9", edited));
      static_cast<void>(std::fclose(edited));
    } else {
      append_file(edit_path, "7 8 9\r\n");
    }
  }
  return error;
}

// A palette edited while it is read, whether between a coloured listing's two readings or during
// the one of a plain listing, fails the run with the line vorn palette and vorn preview give. An
// edit in place keeps the file: only its version tells, and the second reading lists nothing of it.
TEST(ShowPaletteFile, APaletteEditedWhileItIsReadFailsTheRun) {
  const struct {
    listing_colours colours;
    int edit_at_read;  // the first reading of a small palette takes two reads, its block and the
                       // end
    bool in_place;
    std::string listing;  // how it starts: a line appended may come through, or not yet
  } cases[] = {
      {true_colour, 2, true, ""},
      {true_colour, 2, false, ""},
      {none, 1, false, plain_listing},
      {none, 1, true, plain_listing},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    edit_path = dir.file("sky.pal").string();
    file_calls calls = system_file_calls;
    plain_read = calls.read;
    reads_seen = 0;
    edit_at_read = c.edit_at_read;
    edit_in_place = c.in_place;
    calls.read = read_then_edit;
    const show_result result = show_in(dir, palette, c.colours, calls);
    EXPECT_EQ(result.exit_status, 1) << c.edit_at_read << c.in_place;
    EXPECT_EQ(result.messages,
              "vorn: " + edit_path + ": changed while it was read; run the command again\n");
    EXPECT_EQ(result.listing.substr(0, c.listing.size()), c.listing)
        << c.edit_at_read << c.in_place;
    if (c.colours != none) {
      EXPECT_EQ(result.listing, "") << "the second reading listed a version it did not range";
    }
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
                        dir.file("sky.pal").string().c_str(), none, full, messages.get());
  static_cast<void>(std::fclose(full));
  EXPECT_EQ(status, 1);
  const std::string text = messages.text();
  EXPECT_EQ(text.rfind("vorn: cannot read ", 0), 0U) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

// A listing small enough to wait in the stream's own buffer fails only when that is written out
// at the end: the failure is reported all the same.
TEST(ShowPaletteFile, AListingThatFailsOnlyWhenWrittenOutIsReported) {
  for (const listing_colours colours : {none, true_colour}) {
    const scratch_dir dir;
    write_file(dir.file("sky.pal"), palette);
    std::FILE* const full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr) << std::strerror(errno);
    captured_stream messages;
    const int status = show_palette_file(system_file_calls, dir.file("sky.pal").string().c_str(),
                                         colours, full, messages.get());
    static_cast<void>(std::fclose(full));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(messages.text(),
              "vorn: cannot write standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
  }
}

// An input that is no regular file is read once: into memory for a coloured listing, up to
// 16 MiB, past which it is refused in one line.
TEST(ShowPaletteFile, ReadsAnInputThatIsNoRegularFileOnce) {
  const struct {
    const char* input;
    listing_colours colours;
    int exit_status;
    std::string messages;
  } cases[] = {
      {"/dev/null", none, 0, ""},
      {"/dev/null", true_colour, 0, ""},
      {"/dev/zero", true_colour, 1,
       "vorn: /dev/zero: is no regular file, and holds more than 16 MiB, which is as much as a "
       "coloured listing reads into memory; save it to a file first\n"},
  };
  for (const auto& c : cases) {
    captured_stream listing;
    captured_stream messages;
    const int status =
        show_palette_file(system_file_calls, c.input, c.colours, listing.get(), messages.get());
    EXPECT_EQ(status, c.exit_status) << c.input;
    EXPECT_EQ(listing.text(), "") << c.input;
    EXPECT_EQ(messages.text(), c.messages) << c.input;
  }
}
#endif

TEST(ColoursListing, AutomaticColoursATerminalUnlessNoColorIsSetOrItIsDumb) {
  const struct {
    colour_choice choice;
    listing_environment environment;
    listing_colours colours;
  } cases[] = {
      {colour_choice::automatic, {true, nullptr, "xterm", nullptr}, listing_colours::palette_256},
      {colour_choice::automatic, {true, "", nullptr, "truecolor"}, true_colour},
      {colour_choice::automatic, {true, nullptr, "xterm-256color", "24bit"}, true_colour},
      {colour_choice::automatic, {true, nullptr, "xterm", "yes"}, listing_colours::palette_256},
      {colour_choice::automatic, {true, "1", "xterm", "truecolor"}, none},
      {colour_choice::automatic, {true, nullptr, "dumb", "truecolor"}, none},
      {colour_choice::automatic, {false, nullptr, "xterm", "truecolor"}, none},
      {colour_choice::always, {false, "1", "dumb", nullptr}, listing_colours::palette_256},
      {colour_choice::always, {false, "1", "dumb", "truecolor"}, true_colour},
      {colour_choice::never, {true, nullptr, "xterm", "truecolor"}, none},
  };
  static int enabled = 0;
  for (const auto& c : cases) {
    enabled = 0;
    const listing_colours colours = colours_of_listing(c.choice, c.environment, [] { ++enabled; });
    const std::string why = std::to_string(static_cast<int>(c.choice)) + " terminal " +
                            (c.environment.to_terminal ? "yes" : "no") + " NO_COLOR " +
                            (c.environment.no_color ? c.environment.no_color : "unset") + " TERM " +
                            (c.environment.term ? c.environment.term : "unset") + " COLORTERM " +
                            (c.environment.colorterm ? c.environment.colorterm : "unset");
    EXPECT_EQ(colours, c.colours) << why;
    EXPECT_EQ(colours_listing(c.choice, c.environment), c.colours != none) << why;
    // The console's mode is set for a coloured listing only.
    EXPECT_EQ(enabled, c.colours != none ? 1 : 0) << why;
  }
}

TEST(NearestOf256, IsTheNearestOfTheCubeAndTheGreys) {
  const struct {
    std::uint8_t red, green, blue;
    int index;
  } cases[] = {
      {0, 0, 0, 16},        {255, 255, 255, 231}, {255, 0, 0, 196},     {95, 135, 175, 67},
      {128, 128, 128, 244}, {8, 8, 8, 232},       {238, 238, 238, 255}, {250, 250, 250, 231},
      {48, 47, 47, 236},    {255, 128, 64, 209},  {63, 0, 32, 234},     {100, 90, 80, 240},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearest_of_256({{c.red, c.green, c.blue}, false}), c.index)
        << int{c.red} << " " << int{c.green} << " " << int{c.blue};
  }
  // Against every colour of the 240, worked out here: none is nearer than the one chosen.
  const auto level_of = [](int index) {
    const int levels[] = {0, 95, 135, 175, 215, 255};
    return index >= 232 ? std::vector<int>(3, 8 + (index - 232) * 10)
                        : std::vector<int>{levels[(index - 16) / 36], levels[(index - 16) / 6 % 6],
                                           levels[(index - 16) % 6]};
  };
  const auto distance = [](const std::vector<int>& a, int r, int g, int b) {
    return (a[0] - r) * (a[0] - r) + (a[1] - g) * (a[1] - g) + (a[2] - b) * (a[2] - b);
  };
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) {
        const swatch_colour colour{{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                    static_cast<std::uint8_t>(b)},
                                   false};
        const int chosen = distance(level_of(nearest_of_256(colour)), r, g, b);
        for (int index = 16; index < 256; ++index) {
          ASSERT_LE(chosen, distance(level_of(index), r, g, b)) << r << " " << g << " " << b;
        }
      }
    }
  }
}

#ifndef _WIN32
// A run of the built vorn: its arguments, its environment beside the test's (less NO_COLOR, TERM
// and COLORTERM, set here as given when not null) and its standard input's bytes, if any.
struct show_run {
  std::vector<std::string> arguments;
  const char* no_color = nullptr;
  const char* term = nullptr;
  const char* colorterm = nullptr;
  const char* input = nullptr;
};

struct run_outcome {
  int exit_status;  // -1 when it had not ended after the wait
  std::string out;
  std::string err;
};

std::vector<std::string> environment_of(const show_run& run) {
  const char* const cleared[] = {"NO_COLOR=", "TERM=", "COLORTERM="};
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    bool kept = true;
    for (const char* name : cleared) {
      kept = kept && std::strncmp(*variable, name, std::strlen(name)) != 0;
    }
    if (kept) {
      environment.emplace_back(*variable);
    }
  }
  const std::pair<const char*, const char*> settings[] = {
      {"NO_COLOR=", run.no_color}, {"TERM=", run.term}, {"COLORTERM=", run.colorterm}};
  for (const auto& [name, value] : settings) {
    if (value != nullptr) {
      environment.push_back(std::string(name) + value);
    }
  }
  return environment;
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) {
    pointers.push_back(word.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the built `vorn <arguments>` with its standard output on `out` (the far end of which the
// caller reads through `reader`) and its standard error into `errors`.
pid_t start_vorn(const show_run& run, int out, int reader, const fs::path& errors) {
  std::vector<std::string> environment = environment_of(run);
  std::vector<char*> envp = pointers_to(environment);
  std::vector<std::string> words = {TOOL_PATH};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv = pointers_to(words);
  int input[2];
  EXPECT_EQ(pipe(input), 0);
  if (run.input != nullptr) {
    const auto size = static_cast<ssize_t>(std::strlen(run.input));
    EXPECT_EQ(write(input[1], run.input, static_cast<std::size_t>(size)), size);
  }
  close(input[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addclose(&actions, reader);
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(out);
  return child;
}

// Reads what comes through `reader` until the far end closes, then waits for `child`.
run_outcome finish_vorn(pid_t child, int reader, const fs::path& errors) {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  // A terminal's far end reads EIO, not 0, once the program has closed its end.
  while ((got = read(reader, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(reader);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text, read_file(errors)};
}

run_outcome show_into_pipe(const scratch_dir& dir, const show_run& run) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const fs::path errors = dir.file("errors.txt");
  return finish_vorn(start_vorn(run, ends[1], ends[0], errors), ends[0], errors);
}

run_outcome show_on_terminal(const scratch_dir& dir, const show_run& run) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0) << std::strerror(errno);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(terminal, 0) << std::strerror(errno);
  const fs::path errors = dir.file("errors.txt");
  run_outcome outcome = finish_vorn(start_vorn(run, terminal, master, errors), master, errors);
  // The terminal turns each LF into CR LF on its way out.
  std::string& text = outcome.out;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return outcome;
}

TEST(VornShow, ColoursAsTheTerminalAndTheVariablesSay) {
  const scratch_dir dir;
  write_file(dir.file("sky.pal"), palette);
  const std::string path = dir.file("sky.pal").string();
  const struct {
    bool terminal;
    show_run run;
    const std::string& listing;
    const char* why;
  } cases[] = {
      {true, {{"show", path}, nullptr, "xterm", "truecolor"}, coloured_listing, "24-bit"},
      {true, {{"show", path}, nullptr, "xterm-256color", "24bit"}, coloured_listing, "24bit"},
      {true, {{"show", path}, nullptr, "xterm-256color", nullptr}, listing_256, "no COLORTERM"},
      {true, {{"show", path}, "", "xterm", "truecolor"}, coloured_listing, "an empty NO_COLOR"},
      {true, {{"show", path}, "1", "xterm", "truecolor"}, plain_listing, "NO_COLOR"},
      {true, {{"show", path}, nullptr, "dumb", "truecolor"}, plain_listing, "TERM=dumb"},
      {true, {{"show", "--color", path}, nullptr, "dumb", nullptr}, listing_256, "--color, dumb"},
      {true,
       {{"show", "--color=never", "--", path}, nullptr, "xterm", nullptr},
       plain_listing,
       "never"},
      {false, {{"show", path}, nullptr, "xterm", "truecolor"}, plain_listing, "a pipe"},
      {false,
       {{"show", "--color=always", path}, "1", "xterm", "truecolor"},
       coloured_listing,
       "always into a pipe"},
      {false, {{"show", "--color", path}, nullptr, nullptr, nullptr}, listing_256, "--color"},
      {false, {{"show", "--color=auto", path}, nullptr, "xterm", nullptr}, plain_listing, "auto"},
      {true,
       {{"show", "/dev/stdin"}, nullptr, "xterm", "truecolor", palette.c_str()},
       coloured_listing,
       "cat sky.pal | vorn show /dev/stdin on a terminal"},
      {false,
       {{"show", "--color=always", "/dev/stdin"}, nullptr, nullptr, "truecolor", palette.c_str()},
       coloured_listing,
       "a pipe in, a pipe out"},
      {false,
       {{"show", "/dev/stdin"}, nullptr, nullptr, nullptr, palette.c_str()},
       plain_listing,
       "a pipe in, uncoloured"},
  };
  for (const auto& c : cases) {
    const run_outcome outcome =
        c.terminal ? show_on_terminal(dir, c.run) : show_into_pipe(dir, c.run);
    EXPECT_EQ(outcome.exit_status, 0) << c.why << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.listing) << c.why;
    EXPECT_EQ(outcome.err, "") << c.why;
  }
}

// An edit that lands while the listing waits on a full pipe for its reader: the run fails with
// vorn palette's line once the listing is written, coloured or not.
TEST(VornShow, AnEditWhileTheListingWaitsOnItsReaderFailsTheRun) {
  for (const char* colour : {"--color=never", "--color=always"}) {
    const scratch_dir dir;
    write_file(dir.file("sky.pal"), plain_palette_lines(100000));
    const std::string path = dir.file("sky.pal").string();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const fs::path errors = dir.file("errors.txt");
    const pid_t child = start_vorn({{"show", colour, path}}, ends[1], ends[0], errors);
    // The listing's first bytes, then a pipe left full while the palette changes.
    char first[16];
    ASSERT_GT(read(ends[0], first, sizeof first), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    append_file(path, "7 8 9\r\n");
    const run_outcome outcome = finish_vorn(child, ends[0], errors);
    EXPECT_EQ(outcome.exit_status, 1) << colour;
    EXPECT_EQ(outcome.err, "vorn: " + path + ": changed while it was read; run the command again\n")
        << colour;
  }
}

// A FIFO with no writer is answered at once: vorn preview refuses it as no regular file, and
// vorn show, which reads it once, lists what it holds, nothing. A run still going after five
// seconds is taken to wait for ever, and stopped.
TEST(VornShow, AFifoWithNoWriterIsAnsweredAtOnce) {
  const scratch_dir dir;
  const std::string fifo = dir.file("sky.pal").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  write_file(dir.file("old.svg"), "an old picture\n");
  const struct {
    std::vector<std::string> arguments;
    int exit_status;
    std::string err;
  } cases[] = {
      {{"preview", fifo, dir.file("old.svg").string()},
       1,
       "vorn: " + fifo +
           ": is no regular file, and this command reads a palette twice (once for "
           "its range of values, once to draw it); save it to a file first\n"},
      {{"show", "--color=always", fifo}, 0, ""},
      {{"show", "--color=never", fifo}, 0, ""},
  };
  for (const auto& c : cases) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const fs::path errors = dir.file("errors.txt");
    const pid_t child = start_vorn({c.arguments}, ends[1], ends[0], errors);
    pollfd ready{ends[0], POLLIN, 0};
    const int answered = poll(&ready, 1, 5000);
    if (answered == 0) {
      kill(child, SIGKILL);
    }
    const run_outcome outcome = finish_vorn(child, ends[0], errors);
    EXPECT_NE(answered, 0) << c.arguments[0] << " waited for a writer";
    EXPECT_EQ(outcome.exit_status, c.exit_status) << c.arguments[0];
    EXPECT_EQ(outcome.err, c.err) << c.arguments[0];
    EXPECT_EQ(outcome.out, "") << c.arguments[0];
  }
  EXPECT_FALSE(fs::exists(dir.file("old.svg"))) << "a refused run leaves no old picture";
}
#endif

}  // namespace
