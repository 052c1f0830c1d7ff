// End-to-end: the built vorn, run in a fresh directory, beside the built palconv.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "palette_cases.h"
#include "palette_samples.h"
#include "tool_run.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#else
#include <windows.h>
#endif

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const std::string vorn = TOOL_PATH;
const std::string palconv = PALCONV_PATH;

const std::string usage_line =
    "usage: vorn palette [--fatal-warnings] INPUT OUTPUT | "
    "vorn preview [--fatal-warnings] INPUT OUTPUT | vorn show [--color[=auto|always|never]] INPUT "
    "| "
    "vorn stamp [--hidden] [--default-epoch=COUNT] OUTPUT\n";
const std::string palette = "255 128 0\r\n$3F $3F $3F\r\n-1 40000 7\r\n";
const std::string list = "{\r\n 255, 128, 0,\r\n 63, 63, 63,\r\n -1, -25536, 7,\r\n}\r\n";

tool_result run_vorn(const scratch_dir& dir, const std::vector<std::string>& arguments,
                     const char* epoch = nullptr) {
  return run_tool(dir, vorn, {{"SOURCE_DATE_EPOCH", epoch}}, arguments);
}

using names = std::set<std::string>;

TEST(Vorn, AnswersItsOptionsTouchingNoFile) {
  const struct {
    const char* option;
    std::string starts;
  } cases[] = {
      {"--help",
       "usage: vorn palette [--fatal-warnings] [--from=FORMAT] [--levels=6] [--to=gpl] [--]\n"},
      {"-h",
       "usage: vorn palette [--fatal-warnings] [--from=FORMAT] [--levels=6] [--to=gpl] [--]\n"},
      {"--version", "vorn " VORN_VERSION "\n"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const tool_result result = run_vorn(dir, {c.option, "stamp", "build.c"}, "bad");
    EXPECT_EQ(result.exit_status, 0) << c.option;
    EXPECT_EQ(result.out.rfind(with_platform_line_ends(c.starts), 0), 0u) << result.out;
    EXPECT_EQ(result.err, "") << c.option;
    EXPECT_TRUE(fs::is_empty(dir.work())) << c.option;
  }
  const scratch_dir dir;
  const tool_result help = run_vorn(dir, {"--help"});
  // The default epoch's rule as the stamp keeps it: an empty SOURCE_DATE_EPOCH is none.
  for (const char* told : {"vorn stamp [--hidden] [--default-epoch=COUNT] [--] OUTPUT",
                           "--fatal-warnings", "-h, --help", "  --  ", "SOURCE_DATE_EPOCH",
                           "man vorn", "is stamped when SOURCE_DATE_EPOCH is not set or empty"}) {
    EXPECT_NE(help.out.find(told), std::string::npos) << told;
  }
}

// A subcommand's --help or -h, wherever among its options, prints that subcommand's own usage and
// exits 0, touching no file, whatever else the call holds.
TEST(Vorn, EachSubcommandsHelpIsItsOwnUsage) {
  const struct {
    std::vector<std::string> call;
    const char* usage;
  } cases[] = {
      {{"palette", "--help"},
       "usage: vorn palette [--fatal-warnings] [--from=FORMAT] [--levels=6] [--to=gpl] [--]\n"},
      {{"preview", "--fatal-warnings", "-h", "o.pal"},
       "usage: vorn preview [--fatal-warnings] [--from=FORMAT] [--levels=6] [--] INPUT OUTPUT\n"},
      {{"show", "--help"},
       "usage: vorn show [--color[=auto|always|never]] [--from=FORMAT] [--] INPUT\n"},
      {{"show", "o.pal", "--color=bad", "--help"},
       "usage: vorn show [--color[=auto|always|never]] [--from=FORMAT] [--] INPUT\n"},
      {{"stamp", "--help"}, "usage: vorn stamp [--hidden] [--default-epoch=COUNT] [--] OUTPUT\n"},
      {{"stamp", "-h", "a.c", "b.c"},
       "usage: vorn stamp [--hidden] [--default-epoch=COUNT] [--] OUTPUT\n"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), palette);
    const tool_result result = run_vorn(dir, c.call);
    EXPECT_EQ(result.exit_status, 0) << c.call[0];
    EXPECT_EQ(result.out.rfind(with_platform_line_ends(c.usage), 0), 0U) << result.out;
    EXPECT_NE(result.out.find("-h, --help"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("usage:", 1), std::string::npos) << "another's usage too";
    EXPECT_EQ(result.err, "") << c.call[0];
    EXPECT_EQ(everything_in(dir), names{"o.pal"}) << c.call[0];
  }
  // After --, --help is a path.
  const scratch_dir dir;
  const tool_result path = run_vorn(dir, {"show", "--", "--help"});
  EXPECT_EQ(path.exit_status, 1);
  EXPECT_EQ(path.err.rfind("vorn: cannot open --help: ", 0), 0U) << path.err;
}

#ifndef _WIN32
// A listing small enough to wait in standard output's buffer fails only when vorn writes it out,
// at its end: the run still says so, and fails; so does the help.
TEST(Vorn, AListingThatCannotBeWrittenFailsTheRun) {
  const struct {
    std::vector<std::string> call;
    const char* line;
  } cases[] = {
      {{"show", "o.pal"}, "vorn: cannot write standard output: "},
      {{"show", "--color=always", "o.pal"}, "vorn: cannot write standard output: "},
      {{"show", "--help"}, "vorn: standard output: "},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), palette);
    const tool_result result = run_tool_writing_to(dir, TOOL_PATH, "/dev/full", c.call);
    EXPECT_EQ(result.exit_status, 1) << c.call[1];
    EXPECT_EQ(result.err, c.line + std::string(std::strerror(ENOSPC)) + "\n") << c.call[1];
  }
}
#endif

// A wrong call says what is wrong, then gives the usage line, and touches no file.
TEST(Vorn, AWrongCallSaysWhatIsWrongThenTheUsage) {
  const std::vector<std::string> calls[] = {
      {},
      {"convert", "o.pal", "o.c"},
      {"palette", "o.pal"},
      {"palette", "o.pal", "o.c", "p.c"},
      {"palette", "-x", "o.pal", "o.c"},
      {"stamp"},
      {"stamp", "a.c", "b.c"},
      {"stamp", "--hide", "build.c"},
      {"palette", "--fatal-warnings", "o.pal"},
      {"show", "--color=", "o.pal"},
      {"preview", "--color", "o.pal", "o.svg"},
  };
  for (const auto& call : calls) {
    const std::string shown = call.empty() ? "(none)" : call[0] + "...";
    const scratch_dir dir;
    write_file(dir.file("o.pal"), palette);
    const tool_result result = run_vorn(dir, call);
    EXPECT_EQ(result.exit_status, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    const std::string usage = with_platform_line_ends(usage_line);
    ASSERT_GT(result.err.size(), usage.size()) << shown;
    const std::string what = result.err.substr(0, result.err.size() - usage.size());
    EXPECT_EQ(result.err.substr(what.size()), usage) << shown;
    EXPECT_TRUE(what.rfind("vorn: ", 0) == 0 && what.find('\n') == what.size() - 1) << what;
    EXPECT_EQ(everything_in(dir), names{"o.pal"}) << shown;
  }
}

// The lines that palconv's warnings name, in order: its byte order mark's is line 1.
std::vector<std::string> lines_warned_by_palconv(const std::string& messages) {
  std::vector<std::string> lines;
  for (std::size_t at = 0;
       (at = messages.find("palconv: o.pal: warning: ", at)) != std::string::npos; ++at) {
    const std::string text = messages.substr(at + 25, messages.find('\n', at) - at - 25);
    lines.push_back(text.rfind("line ", 0) == 0 ? text.substr(5, text.find(' ', 5) - 5) : "1");
  }
  return lines;
}

// The lines that vorn's warnings on palettes/sky.pal name, in order; each message must be one.
std::vector<std::string> lines_warned_by_vorn(const std::string& messages) {
  std::vector<std::string> lines;
  const std::string start = "palettes/sky.pal:";
  for (std::size_t at = 0; at < messages.size(); at = messages.find('\n', at) + 1) {
    EXPECT_EQ(messages.compare(at, start.size(), start), 0) << messages;
    const std::size_t number = at + start.size();
    const std::size_t end = messages.find(": warning: ", number);
    EXPECT_NE(end, std::string::npos) << messages;
    lines.push_back(messages.substr(number, end - number));
  }
  return lines;
}

// vorn palette gives each palette the bytes palconv gives it as o.pal, and warns of the lines
// that palconv warns of, under the palette's name.
TEST(Vorn, ConvertsEveryPaletteOfTheTableAsPalconvDoes) {
  std::vector<std::string> palettes = {"1 2 3\n4 5 6\n",
                                       "\xEF\xBB\xBF"
                                       "1 2 3\r\n",
                                       many_palette_lines(40000) + "1 2\n3"};
  for (const conversion_case& c : conversion_cases) {
    palettes.push_back(c.input);
  }
  for (const std::string& text : palettes) {
    const std::string why = text.substr(0, 20);
    const scratch_dir by_palconv;
    write_file(by_palconv.file("o.pal"), text);
    const tool_result expected = run_tool(by_palconv, palconv);
    ASSERT_EQ(expected.exit_status, 0) << why;

    const scratch_dir dir;
    fs::create_directories(dir.file("palettes"));
    write_file(dir.file("palettes/sky.pal"), text);
    const tool_result result = run_vorn(dir, {"palette", "palettes/sky.pal", "gen/sky.c"});
    EXPECT_EQ(result.exit_status, 0) << why;
    EXPECT_EQ(read_file(dir.file("gen/sky.c")), read_file(by_palconv.file("o.c"))) << why;
    EXPECT_EQ(lines_warned_by_vorn(result.err), lines_warned_by_palconv(expected.err)) << why;
    EXPECT_EQ(everything_in(dir), (names{"gen", "gen/sky.c", "palettes", "palettes/sky.pal"}))
        << why;
  }
}

// The new list and stamp replace the old ones, which are longer, on Windows too.
TEST(Vorn, ReplacesTheOldOutputsWhole) {
  const scratch_dir dir;
  write_file(dir.file("sky.pal"), palette);
  write_file(dir.file("sky.c"), std::string(10000, 'x'));
  write_file(dir.file("build.c"), std::string(10000, 'x'));
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(run_vorn(dir, {"palette", "sky.pal", "sky.c"}).exit_status, 0);
    EXPECT_EQ(read_file(dir.file("sky.c")), list);
    EXPECT_EQ(run_vorn(dir, {"stamp", "build.c"}, "952610709").exit_status, 0);
    EXPECT_NE(read_file(dir.file("build.c")).find("char VORN_BUILD_DATE[] = \"9 March 2000\";"),
              std::string::npos);
    EXPECT_EQ(everything_in(dir), (names{"build.c", "sky.c", "sky.pal"}));
  }
}

// What a build system configured is stamped unless the build's environment says otherwise.
TEST(Vorn, StampsTheDefaultEpochUnlessTheEnvironmentHasOne) {
  const struct {
    const char* environment;
    const char* date;
  } cases[] = {
      {nullptr, "\"1 January 1970\""},
      {"", "\"1 January 1970\""},
      {"952610709", "\"9 March 2000\""},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const tool_result result =
        run_vorn(dir, {"stamp", "--default-epoch=0", "build.c"}, c.environment);
    EXPECT_EQ(result.exit_status, 0) << c.date;
    EXPECT_NE(read_file(dir.file("build.c")).find(c.date), std::string::npos) << c.date;
  }
}

bool is_one_line_from(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0 && text.find('\n') == text.size() - 1;
}

// What is in the way of an output is kept, and the run fails with one line that says what could
// not be done to which file.
TEST(Vorn, FailsWhenSomethingIsInTheOutputsWay) {
  const struct {
    const char* output;
    const char* in_the_way;
    const char* line_start;
    names left;
  } cases[] = {
      {"gen/sky.c", "gen", "vorn: cannot create gen/sky.c.vorn-", names{"gen", "sky.pal"}},
      {"gen/sub/sky.c", "gen", "vorn: cannot create gen/sub/sky.c.vorn-", names{"gen", "sky.pal"}},
      {"sky.c", "sky.c/", "vorn: cannot rename sky.c.vorn-",
       names{"sky.c", "sky.c/keep", "sky.pal"}},
  };
  for (const auto& c : cases) {
    for (const bool stamp : {false, true}) {
      const scratch_dir dir;
      write_file(dir.file("sky.pal"), palette);
      const std::string in_the_way = c.in_the_way;
      if (in_the_way.back() == '/') {
        fs::create_directories(dir.file(in_the_way));
        write_file(dir.file(in_the_way + "keep"), "kept");
      } else {
        write_file(dir.file(in_the_way), "kept");
      }
      const tool_result result = stamp ? run_vorn(dir, {"stamp", c.output})
                                       : run_vorn(dir, {"palette", "sky.pal", c.output});
      EXPECT_EQ(result.exit_status, 1) << c.output;
      EXPECT_TRUE(is_one_line_from(result.err, c.line_start)) << result.err;
      EXPECT_EQ(everything_in(dir), c.left) << c.output;
    }
  }
}

// An output path longer than any vorn writes to fails before any new version is named: its line
// names the output as given.
TEST(Vorn, AnOutputPathTooLongIsNamedInItsLine) {
  const std::string output = "gen/" + std::string(5000, 'x') + ".c";
  for (const bool stamp : {false, true}) {
    const scratch_dir dir;
    write_file(dir.file("sky.pal"), palette);
    const tool_result result =
        stamp ? run_vorn(dir, {"stamp", output}) : run_vorn(dir, {"palette", "sky.pal", output});
    EXPECT_EQ(result.exit_status, 1) << (stamp ? "stamp" : "palette");
    EXPECT_EQ(result.err, with_platform_line_ends("vorn: cannot create " + output + ": " +
                                                  std::strerror(ENAMETOOLONG) + "\n"))
        << (stamp ? "stamp" : "palette");
    EXPECT_EQ(everything_in(dir), names{"sky.pal"}) << (stamp ? "stamp" : "palette");
  }
}

// A failed run removes its old output so that a build makes it again, but only the output: a
// directory in its place is kept whole, and a symbolic link goes, not the file it leads to.
TEST(Vorn, AFailedRunRemovesOnlyItsOutput) {
  const struct {
    const char* in_place;  // what stands at sky.c
    names left;
  } cases[] = {
      {"a directory", names{"sky.c", "sky.c/keep", "target.c"}},
      {"a symbolic link", names{"target.c"}},
      {"a file", names{"target.c"}},
  };
  for (const auto& c : cases) {
    for (const bool stamp : {false, true}) {
      const std::string why = std::string(c.in_place) + (stamp ? ", stamp" : ", palette");
      const scratch_dir dir;
      write_file(dir.file("target.c"), "kept");
      const std::string kind = c.in_place;
      if (kind == "a directory") {
        fs::create_directories(dir.file("sky.c"));
        write_file(dir.file("sky.c/keep"), "kept");
      } else if (kind == "a symbolic link") {
        std::error_code error;
        fs::create_symlink("target.c", dir.file("sky.c"), error);
        if (error) {
          std::cout << "skipped: no symbolic link here: " << error.message() << '\n';
          continue;
        }
      } else {
        write_file(dir.file("sky.c"), "an old list");
      }
      // No palette to read, or a stamp that cannot be made.
      const tool_result result = stamp ? run_vorn(dir, {"stamp", "sky.c"}, "not a count")
                                       : run_vorn(dir, {"palette", "missing.pal", "sky.c"});
      EXPECT_EQ(result.exit_status, 1) << why;
      EXPECT_TRUE(is_one_line_from(result.err, "vorn: ")) << why << ": " << result.err;
      EXPECT_EQ(everything_in(dir), c.left) << why;
      EXPECT_EQ(read_file(dir.file("target.c")), "kept") << why;
    }
  }
}

TEST(Vorn, APaletteThatCannotBeReadLeavesNoList) {
  const scratch_dir dir;
  fs::create_directories(dir.file("sky.pal"));
  write_file(dir.file("sky.c"), "an old list");
  const tool_result result = run_vorn(dir, {"palette", "sky.pal", "sky.c"});
  EXPECT_EQ(result.exit_status, 1);
#ifdef _WIN32
  EXPECT_TRUE(is_one_line_from(result.err, "vorn: cannot open sky.pal: ")) << result.err;
#else
  // A directory opens for reading on POSIX; its first read fails.
  EXPECT_TRUE(is_one_line_from(result.err, "vorn: cannot read sky.pal: ")) << result.err;
#endif
  EXPECT_EQ(everything_in(dir), names{"sky.pal"});
}

// A write cut short by a file-size limit, in the first block, a later one or the last, or at the
// stamp's first byte, leaves no output at all, nor a part of one.
TEST(Vorn, AFileSizeLimitLeavesNoOutput) {
#ifdef _WIN32
  GTEST_SKIP() << posix_only_fault;
#else
  const std::string large = many_palette_lines(30000);
  const scratch_dir unlimited;
  write_file(unlimited.file("sky.pal"), large);
  ASSERT_EQ(run_vorn(unlimited, {"palette", "sky.pal", "sky.c"}).exit_status, 0);
  const std::size_t full_size = fs::file_size(unlimited.file("sky.c"));
  const struct {
    std::vector<std::string> call;
    unsigned long long limit;
  } cases[] = {
      {{"palette", "sky.pal", "sky.c"}, 1000},
      {{"palette", "sky.pal", "sky.c"}, 200000},
      {{"palette", "sky.pal", "sky.c"}, full_size - 1},
      {{"stamp", "sky.c"}, 100},
  };
  // vorn ignores SIGXFSZ itself, so that a run started as a shell starts it fails instead of
  // being killed with its new version left behind.
  for (const auto signal : {file_size_signal::ignored, file_size_signal::default_action}) {
    for (const auto& c : cases) {
      const scratch_dir dir;
      write_file(dir.file("sky.pal"), large);
      write_file(dir.file("sky.c"), "");
      const tool_result result = run_tool_with_file_size_limit(
          dir, vorn, {{"SOURCE_DATE_EPOCH", "0"}}, c.call, c.limit, signal);
      EXPECT_EQ(result.exit_status, 1) << c.limit;
      EXPECT_TRUE(is_one_line_from(result.err, "vorn: cannot write sky.c.vorn-")) << result.err;
      EXPECT_TRUE(result.err.ends_with(": File too large\n")) << result.err;
      EXPECT_EQ(everything_in(dir), names{"sky.pal"}) << c.limit;
    }
  }
#endif
}

#ifndef _WIN32
// How the caller starts vorn with a stop: at its default action, ignored as nohup ignores SIGHUP,
// or blocked, as a program blocks a stop around a part of its work that no stop may cut short.
enum class caller_stop { default_action, ignored, blocked };

// Starts vorn palette on a named pipe in `dir`, with `stop` as `caller` says, and sends it `stop`
// once it has written a part of its list while the pipe still has more to give; then gives it the
// rest. Returns the wait status.
int stop_while_converting(const scratch_dir& dir, int stop,
                          caller_stop caller = caller_stop::default_action) {
  const std::string pipe = dir.file("sky.pal").string();
  EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string work = dir.work().string();
  const pid_t child = fork();
  if (child == 0) {
    static_cast<void>(std::signal(stop, caller == caller_stop::ignored ? SIG_IGN : SIG_DFL));
    sigset_t blocked;
    sigemptyset(&blocked);
    if (caller == caller_stop::blocked) {
      sigaddset(&blocked, stop);
    }
    static_cast<void>(sigprocmask(SIG_SETMASK, &blocked, nullptr));
    if (chdir(work.c_str()) == 0) {
      execl(vorn.c_str(), vorn.c_str(), "palette", "sky.pal", "gen/sky.c", nullptr);
    }
    _exit(127);
  }
  EXPECT_GT(child, 0);
  // A run that ends early fails the write, and does not kill the test with SIGPIPE.
  const auto pipe_action = std::signal(SIGPIPE, SIG_IGN);
  const int writer = open(pipe.c_str(), O_WRONLY);
  EXPECT_GE(writer, 0);
  const std::string lines = plain_palette_lines(100000);
  bool written_in_part = false;
  bool stopped = false;
  for (std::size_t at = 0; at < lines.size();) {
    const ssize_t wrote =
        write(writer, lines.data() + at, std::min<std::size_t>(65536, lines.size() - at));
    if (wrote <= 0) {
      break;  // the run ended, and the pipe has no reader
    }
    at += static_cast<std::size_t>(wrote);
    for (const auto& entry : fs::directory_iterator(dir.file("gen"))) {
      written_in_part = written_in_part ||
                        (entry.path().filename() != "sky.c" && fs::file_size(entry.path()) > 0);
    }
    if (written_in_part && !stopped) {
      kill(child, stop);
      stopped = true;
      if (caller == caller_stop::default_action) {
        break;
      }
    }
  }
  EXPECT_TRUE(written_in_part) << "the new list was not begun before the palette's end";
  close(writer);
  static_cast<void>(std::signal(SIGPIPE, pipe_action));
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return status;
}
#endif

// A run killed while it writes leaves the old list or none, never a part of the new one.
TEST(Vorn, AKilledConversionLeavesTheOldListOrNone) {
#ifdef _WIN32
  GTEST_SKIP() << "the run is killed with POSIX means";
#else
  for (const bool old_list : {true, false}) {
    const scratch_dir dir;
    fs::create_directories(dir.file("gen"));
    if (old_list) {
      write_file(dir.file("gen/sky.c"), list);
    }
    const int status = stop_while_converting(dir, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(fs::exists(dir.file("gen/sky.c")), old_list);
    if (old_list) {
      EXPECT_EQ(read_file(dir.file("gen/sky.c")), list);
    }
  }
#endif
}

struct c_compiler {
  const char* path;
  const char* missing_declarations;  // the flag that wants every name declared before use
};

// A stop by a signal that a program can catch removes the new version it was writing, keeps the
// old list as it was, and ends the run by that signal, so that make and ninja see an interrupted
// job.
TEST(Vorn, AStoppedConversionLeavesNoNewVersion) {
#ifdef _WIN32
  GTEST_SKIP() << "the run is stopped with POSIX signals";
#else
  for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    for (const bool old_list : {true, false}) {
      const std::string why = std::string(strsignal(stop)) + (old_list ? ", an old list" : "");
      const scratch_dir dir;
      fs::create_directories(dir.file("gen"));
      if (old_list) {
        write_file(dir.file("gen/sky.c"), list);
      }
      const int status = stop_while_converting(dir, stop);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << why << ": " << status;
      EXPECT_EQ(everything_in(dir),
                old_list ? (names{"gen", "gen/sky.c", "sky.pal"}) : (names{"gen", "sky.pal"}))
          << why;
      if (old_list) {
        EXPECT_EQ(read_file(dir.file("gen/sky.c")), list) << why;
      }
    }
  }
#endif
}

// A stop its caller ignored, as nohup ignores SIGHUP, stays ignored: the run goes on to its end.
TEST(Vorn, AStopTheCallerIgnoredIsIgnored) {
#ifdef _WIN32
  GTEST_SKIP() << "the run is stopped with POSIX signals";
#else
  const scratch_dir dir;
  fs::create_directories(dir.file("gen"));
  const int status = stop_while_converting(dir, SIGHUP, caller_stop::ignored);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(everything_in(dir), (names{"gen", "gen/sky.c", "sky.pal"}));
#endif
}

// A stop its caller blocked stays blocked when vorn lets go of its own hold on the stops: it
// waits, as the caller meant, and the run goes on to its end.
TEST(Vorn, AStopTheCallerBlockedStaysBlocked) {
#ifdef _WIN32
  GTEST_SKIP() << "the run is stopped with POSIX signals";
#else
  for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    const scratch_dir dir;
    fs::create_directories(dir.file("gen"));
    const int status = stop_while_converting(dir, stop, caller_stop::blocked);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(stop) << ": " << status;
    EXPECT_EQ(everything_in(dir), (names{"gen", "gen/sky.c", "sky.pal"})) << strsignal(stop);
    EXPECT_TRUE(read_file(dir.file("gen/sky.c")).ends_with("}\r\n")) << strsignal(stop);
  }
#endif
}

// An output of the longest name a file system takes is written like any other.
TEST(Vorn, AnOutputOfTheLongestNameWorks) {
  const std::string name(255, 'n');
  for (const bool stamp : {false, true}) {
    const scratch_dir dir;
    write_file(dir.file("sky.pal"), palette);
    const tool_result result =
        stamp ? run_vorn(dir, {"stamp", name}) : run_vorn(dir, {"palette", "sky.pal", name});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(everything_in(dir), (names{name, "sky.pal"}));
  }
}

// A name is shown so that none of its bytes can forge a line or drive the terminal.
TEST(Vorn, NamesInMessagesAreEscaped) {
  const scratch_dir dir;
  const tool_result result = run_vorn(dir, {"palette", "no\x1b[2Jsuch\n.pal", "sky.c"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(is_one_line_from(result.err, "vorn: cannot open no\\x1b[2Jsuch\\n.pal: "))
      << result.err;
}

// A palette whose CR LF ends a checkout turned into LF warns at its line; with --fatal-warnings
// the warning is an error and no list is left, not even the old one.
TEST(Vorn, FatalWarningsFailTheRun) {
  const std::string lf_palette = "255 128 0\r\n1 2 3\n4 5 6\n";
  for (const bool fatal : {false, true}) {
    const scratch_dir dir;
    write_file(dir.file("sky.pal"), lf_palette);
    write_file(dir.file("sky.c"), list);
    std::vector<std::string> call{"palette", "sky.pal", "sky.c"};
    if (fatal) {
      call.insert(call.begin() + 1, "--fatal-warnings");
    }
    const tool_result result = run_vorn(dir, call);
    EXPECT_EQ(result.exit_status, fatal ? 1 : 0);
    EXPECT_TRUE(is_one_line_from(result.err, fatal
                                                 ? "sky.pal:2: error: an LF that follows no CR"
                                                 : "sky.pal:2: warning: an LF that follows no CR"))
        << result.err;
    EXPECT_NE(result.err.find("unix2dos"), std::string::npos);
    EXPECT_NE(result.err.find("\"*.pal -text\" in .gitattributes"), std::string::npos);
    EXPECT_EQ(everything_in(dir), fatal ? names{"sky.pal"} : (names{"sky.c", "sky.pal"}));
    EXPECT_EQ(read_file(dir.file("sky.pal")), lf_palette);
  }
}

const c_compiler strict_compilers[] = {
    {TEST_GCC, "-Wmissing-declarations"},
    {TEST_CLANG, "-Wmissing-variable-declarations"},
};

// Writes the stamp of 9 March 2000 as stamp.c in `dir`, hidden or not.
void write_stamp_unit(const scratch_dir& dir, bool hidden) {
  std::vector<std::string> call{"stamp", "stamp.c"};
  if (hidden) {
    call.insert(call.begin() + 1, "--hidden");
  }
  ASSERT_EQ(run_vorn(dir, call, "952610709").exit_status, 0);
}

// The stamp compiles alone, with no include path and no other file, under the strictest flags a
// host sets, hidden or not, and under a library's own names.
TEST(Vorn, TheStampCompilesAloneUnderStrictFlags) {
  int compiled = 0;
  for (const c_compiler& compiler : strict_compilers) {
    if (*compiler.path == '\0') {
      std::cout << "skipped: no " << compiler.missing_declarations << " compiler\n";
      continue;
    }
    for (const bool hidden : {false, true}) {
      const scratch_dir dir;
      write_stamp_unit(dir, hidden);
      for (const char* names_given : {"-DVORN_STAMP_OWN=1", "-DVORN_BUILD_DATE=LIB_DATE"}) {
        const tool_result result = run_command(
            dir, {compiler.path, "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror",
                  compiler.missing_declarations, names_given, "-c", "stamp.c", "-o", "stamp.o"});
        EXPECT_EQ(result.exit_status, 0)
            << compiler.path << (hidden ? " hidden " : " ") << names_given << ":\n"
            << result.out << result.err;
        ++compiled;
      }
    }
  }
  if (compiled == 0) {
    GTEST_SKIP() << "neither gcc nor clang is here";
  }
}

// The header and the unit it declares, in one translation unit, as C89 and as C++: a header
// and a unit that disagree on a name's type or linkage cannot both compile.
TEST(Vorn, TheHeaderAgreesWithTheStamp) {
  int compiled = 0;
  for (const c_compiler& compiler : strict_compilers) {
    if (*compiler.path == '\0') {
      continue;
    }
    for (const bool hidden : {false, true}) {
      const scratch_dir dir;
      write_stamp_unit(dir, hidden);
      write_file(dir.file("both.c"),
                 "#include <vorn/build_stamp.h>\n"
                 "#include \"stamp.c\"\n"
                 "int first_of_date(void);\n"
                 "int first_of_date(void) { return VORN_BUILD_DATE[0] + VORN_BUILD_TIME[0]; }\n");
      const struct {
        std::vector<std::string> language;
        const char* why;
      } languages[] = {
          {{"-std=c89", "-pedantic"}, "C89"},
          {{"-x", "c++", "-std=c++98", "-pedantic"}, "C++"},
      };
      for (const auto& language : languages) {
        std::vector<std::string> command{compiler.path};
        command.insert(command.end(), language.language.begin(), language.language.end());
        command.insert(command.end(),
                       {"-Wall", "-Wextra", "-Werror", std::string("-I") + VORN_HEADER_DIR, "-c",
                        "both.c", "-o", "both.o"});
        const tool_result result = run_command(dir, command);
        EXPECT_EQ(result.exit_status, 0)
            << compiler.path << ' ' << language.why << (hidden ? " hidden" : "") << ":\n"
            << result.out << result.err;
        ++compiled;
      }
    }
  }
  if (compiled == 0) {
    GTEST_SKIP() << "neither gcc nor clang is here";
  }
}

// A shared library's hidden stamp is its own, though the program that loads it has a stamp of
// the same names; without --hidden the program's takes its place; a library with no stamp reads
// the program's, which stays visible however the program is compiled.
TEST(Vorn, EachStampIsReadWhereItsVisibilitySays) {
#if defined(_WIN32) || defined(__APPLE__)
  GTEST_SKIP() << "the stamp's visibility is tested on ELF systems";
#else
  if (!c_compiler_available()) {
    GTEST_SKIP() << "no C compiler that this build's tests can run";
  }
  const struct {
    std::vector<std::string> library_stamp;  // vorn stamp's arguments, none for no stamp
    const char* program_visibility;
    const char* library_reads;
  } cases[] = {
      {{"--hidden", "library_stamp.c"}, "-fvisibility=default", "1 January 1970"},
      {{"library_stamp.c"}, "-fvisibility=default", "9 March 2000"},
      {{}, "-fvisibility=hidden", "9 March 2000"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    ASSERT_EQ(run_vorn(dir, {"stamp", "program_stamp.c"}, "952610709").exit_status, 0);
    std::vector<std::string> library_sources{"library.c"};
    if (!c.library_stamp.empty()) {
      std::vector<std::string> call{"stamp"};
      call.insert(call.end(), c.library_stamp.begin(), c.library_stamp.end());
      ASSERT_EQ(run_vorn(dir, call, "0").exit_status, 0);
      library_sources.push_back("library_stamp.c");
    }
    write_file(dir.file("library.c"),
               "extern char VORN_BUILD_DATE[];\n"
               "const char *library_date(void) { return VORN_BUILD_DATE; }\n");
    write_file(dir.file("main.c"),
               "#include <stdio.h>\n"
               "extern char VORN_BUILD_DATE[];\n"
               "const char *library_date(void);\n"
               "int main(void) {\n"
               "  printf(\"%s / %s\\n\", library_date(), VORN_BUILD_DATE);\n"
               "  return 0;\n"
               "}\n");
    const std::string library = dir.file("libstamped.so").string();
    std::vector<std::string> build_library{test_c_compiler(), "-fPIC", "-shared"};
    build_library.insert(build_library.end(), library_sources.begin(), library_sources.end());
    build_library.insert(build_library.end(), {"-o", library});
    const std::vector<std::string> builds[] = {
        build_library,
        {test_c_compiler(), c.program_visibility, "main.c", "program_stamp.c", library, "-o",
         "program"},
    };
    const std::string why = c.library_stamp.empty() ? "no library stamp" : c.library_stamp[0];
    for (const auto& build : builds) {
      const tool_result built = run_command(dir, build);
      ASSERT_EQ(built.exit_status, 0) << why << ":\n" << built.out << built.err;
    }
    const tool_result run = run_command(dir, {dir.file("program").string()});
    EXPECT_EQ(run.out, std::string(c.library_reads) + " / 9 March 2000\n") << why;
  }
#endif
}

// The names vorn is given reach the system as they are: beyond the ANSI code page on Windows
// (the euro sign is 0x80 in code page 1252, Greek and CJK are not in it), and bytes on POSIX.
TEST(Vorn, TakesNamesBeyondTheCodePage) {
  const struct {
    std::vector<std::string> call;
    const char* palette;  // written before the run; null for none
    const char* output;
    names left;
  } cases[] = {
      {{"palette", "sky.pal", "\xE2\x82\xAC.c"},
       "sky.pal",
       "\xE2\x82\xAC.c",
       names{"sky.pal", "\xE2\x82\xAC.c"}},
      {{"palette", "\xCE\xA9.pal", "\xE6\x97\xA5/\xE8\xAA\x9E.c"},
       "\xCE\xA9.pal",
       "\xE6\x97\xA5/\xE8\xAA\x9E.c",
       names{"\xCE\xA9.pal", "\xE6\x97\xA5", "\xE6\x97\xA5/\xE8\xAA\x9E.c"}},
      {{"stamp", "dir\xE2\x82\xAC/build.c"},
       nullptr,
       "dir\xE2\x82\xAC/build.c",
       names{"dir\xE2\x82\xAC", "dir\xE2\x82\xAC/build.c"}},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    if (c.palette != nullptr) {
      write_file(dir.work() / path_of(c.palette), palette);
    }
    const tool_result result = run_vorn(dir, c.call, "952610709");
    EXPECT_EQ(result.exit_status, 0) << c.output << ": " << result.err;
    const std::string written = read_file(dir.work() / path_of(c.output));
    if (c.palette != nullptr) {
      EXPECT_EQ(written, list) << c.output;
    } else {
      EXPECT_NE(written.find("\"9 March 2000\""), std::string::npos) << c.output;
    }
    EXPECT_EQ(everything_in(dir), c.left) << c.output;
  }
}

// An output that is the palette, named beyond the code page, is refused and the palette kept.
TEST(Vorn, RefusesAnOutputThatIsThePaletteUnderANameBeyondTheCodePage) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"\xE2\x82\xAC.pal", "\xE2\x82\xAC.pal"},
      {"\xE2\x82\xAC.pal", "./\xE2\x82\xAC.pal"},
      {"dir\xE2\x82\xAC/\xCE\xA9.pal", "dir\xE2\x82\xAC/../dir\xE2\x82\xAC/\xCE\xA9.pal"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const fs::path path = dir.work() / path_of(c.input);
    fs::create_directories(path.parent_path());
    write_file(path, palette);
    const names before = everything_in(dir);
    const tool_result result = run_vorn(dir, {"palette", c.input, c.output});
    EXPECT_EQ(result.exit_status, 1) << c.output;
    EXPECT_EQ(read_file(path), palette) << c.output;
    EXPECT_EQ(everything_in(dir), before) << c.output;
  }
}

#ifdef _WIN32
// Starts vorn palette on a named pipe, and sends it Ctrl-Break once it has written a part of its
// list while the pipe still has more to give. Returns the run's result.
tool_result break_while_converting(const scratch_dir& dir, const std::wstring& pipe_name,
                                   const std::string& pipe_path) {
  const HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 0, 0, nullptr);
  EXPECT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
  bool started = false;
  started_tool tool =
      start_tool_in_own_group(dir, vorn, {"palette", pipe_path, "gen/sky.c"}, &started);
  if (!started) {
    CloseHandle(pipe);
    return {-1, "", "not started"};
  }
  EXPECT_TRUE(ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED);
  const std::string lines = plain_palette_lines(100000);
  bool written_in_part = false;
  for (std::size_t at = 0; at < lines.size() && !written_in_part;) {
    DWORD wrote = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(65536, lines.size() - at));
    if (!WriteFile(pipe, lines.data() + at, size, &wrote, nullptr)) {
      break;  // the run ended, and the pipe has no reader
    }
    at += wrote;
    for (const auto& entry : fs::directory_iterator(dir.file("gen"))) {
      written_in_part = written_in_part ||
                        (entry.path().filename() != "sky.c" && fs::file_size(entry.path()) > 0);
    }
  }
  EXPECT_TRUE(written_in_part) << "the new list was not begun before the palette's end";
  EXPECT_TRUE(send_ctrl_break(tool)) << GetLastError();
  tool_result result = wait_for_tool(dir, &tool);
  CloseHandle(pipe);
  return result;
}
#endif

// Ctrl-Break stops a run as it stops any program, and the new version it was writing goes with
// it: the old list is left, or none, and nothing beside it.
TEST(Vorn, ACtrlBreakLeavesTheOldListOrNoneAndNoNewVersion) {
#ifndef _WIN32
  GTEST_SKIP() << "the console's stops are Windows'; POSIX signals are tested above";
#else
  if (running_under_wine()) {
    GTEST_SKIP() << "Wine delivers no console event to another process; the handler is tested "
                    "in-process (ReplaceFile.ACtrlBreakRemovesTheNewVersionAndNothingElse)";
  }
  for (const bool old_list : {true, false}) {
    const scratch_dir dir;
    fs::create_directories(dir.file("gen"));
    if (old_list) {
      write_file(dir.file("gen/sky.c"), list);
    }
    const std::string name =
        "vorn-test-" + std::to_string(GetCurrentProcessId()) + "-" + (old_list ? "old" : "none");
    const tool_result result = break_while_converting(
        dir, L"\\\\.\\pipe\\" + std::wstring(name.begin(), name.end()), "\\\\.\\pipe\\" + name);
    EXPECT_TRUE(is_ctrl_break_exit(result.exit_status)) << result.exit_status << result.err;
    EXPECT_EQ(everything_in(dir), (old_list ? names{"gen", "gen/sky.c"} : names{"gen"}));
    if (old_list) {
      EXPECT_EQ(read_file(dir.file("gen/sky.c")), list);
    }
  }
#endif
}

}  // namespace
