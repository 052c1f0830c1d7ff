// Replacing files in a fresh directory, in this process, with the calls made to fail one at a time.
#include "replace_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "failing_file_calls.h"
#include "interrupts.h"
#include "tool_run.h"

#ifdef _WIN32
#include <cstdlib>
#else
#include <signal.h>

#include <cstdlib>
#endif

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const std::string new_text = "new version\n";
const std::string old_text = "old version, longer than the new one\n";

// Writes `new_text` as the new version of `path`; the first failure's errno value, or 0.
int replace(const file_calls& calls, const std::string& path) {
  file_replacement replacement{};
  int error = begin_replacement(calls, path.c_str(), false, &replacement);
  if (error != 0) {
    return error;
  }
  error = calls.write(replacement.file, new_text.data(), new_text.size());
  if (error != 0) {
    abandon_replacement(calls, &replacement);
    return error;
  }
  return finish_replacement(calls, &replacement);
}

TEST(ReplaceFile, GivesTheWholeNewVersionAndNothingElse) {
  const struct {
    const char* name;
    bool old_file;
    std::set<std::string> left;
    const char* why;
  } cases[] = {
      {"out.c", false, {"out.c"}, "a new file"},
      {"out.c", true, {"out.c"}, "an old file, longer, replaced"},
      {"gen/a/b/out.c", false, {"gen", "gen/a", "gen/a/b", "gen/a/b/out.c"}, "directories made"},
      {"gen//a/out.c", false, {"gen", "gen/a", "gen/a/out.c"}, "a doubled separator"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const fs::path path = dir.file(c.name);
    if (c.old_file) {
      write_file(path, old_text);
    }
    EXPECT_EQ(replace(system_file_calls, path.string()), 0) << c.why;
    EXPECT_EQ(read_file(path), new_text) << c.why;
    EXPECT_EQ(everything_in(dir), c.left) << c.why;
  }
}

// Whatever fails, the old file goes too, so that a build makes the file again, and the new
// version is never left half-written beside it.
TEST(ReplaceFile, AFailureLeavesNeitherTheOldFileNorTheNewVersion) {
  const struct {
    call_fault fault;
    const char* name;
    std::set<std::string> left;
  } cases[] = {
      {{file_call::create_new, ENOSPC, 1}, "out.c", {}},
      {{file_call::create_new, EACCES, 1}, "out.c", {}},
      {{file_call::write, ENOSPC, 1}, "out.c", {}},
      {{file_call::write, EFBIG, 1}, "out.c", {}},
      {{file_call::close, EIO, 1}, "out.c", {}},
      {{file_call::rename, EXDEV, 1}, "out.c", {}},
      {{file_call::make_directory, EACCES, 1}, "gen/out.c", {}},
      {{file_call::make_directory, EROFS, 2}, "gen/sub/out.c", {}},
      {{file_call::make_directory, EROFS, 3}, "gen/sub/out.c", {"gen"}},
  };
  for (const auto& c : cases) {
    for (const bool old_file : {false, true}) {
      if (old_file && c.fault.call == file_call::make_directory) {
        continue;  // no directory to make
      }
      const std::string why = std::string(call_name(c.fault.call)) + " fails, " + c.name +
                              (old_file ? ", an old file" : ", no old file");
      const scratch_dir dir;
      const fs::path path = dir.file(c.name);
      if (old_file) {
        fs::create_directories(path.parent_path());
        write_file(path, old_text);
      }
      std::set<std::string> left = c.left;
      if (old_file) {
        // The directories were there before, and stay.
        for (fs::path up = fs::path(c.name).parent_path(); !up.empty(); up = up.parent_path()) {
          left.insert(up.generic_string());
        }
      }
      EXPECT_EQ(replace(calls_failing(c.fault), path.string()), c.fault.error) << why;
      EXPECT_EQ(everything_in(dir), left) << why;
    }
  }
}

// A name beside the file that is taken already, say by what a killed run left, is not the new
// version's, and is left alone.
TEST(ReplaceFile, PassesOverNamesThatAreTaken) {
  const scratch_dir dir;
  const fs::path path = dir.file("out.c");
  const std::string name = path.string();
  file_replacement first{};
  ASSERT_EQ(begin_replacement(system_file_calls, name.c_str(), false, &first), 0);
  const fs::path leftover = first.temporary_path;
  ASSERT_EQ(system_file_calls.close(first.file), 0);
  EXPECT_EQ(leftover.parent_path(), path.parent_path())
      << "beside the file, so the rename is one step";

  EXPECT_EQ(replace(system_file_calls, path.string()), 0);
  EXPECT_EQ(read_file(path), new_text);
  EXPECT_EQ(everything_in(dir), (std::set<std::string>{"out.c", leftover.filename().string()}));
}

// Two runs that make the same missing directories at once: each directory the other run makes
// first is no failure of this one.
TEST(ReplaceFile, ADirectoryAnotherRunMakesMeanwhileServes) {
  file_calls calls = system_file_calls;
  // The other run makes each directory just before this one does.
  calls.make_directory = [](const char* path) {
    const int error = system_file_calls.make_directory(path);
    return error != 0 ? error : system_file_calls.make_directory(path);
  };
  const scratch_dir dir;
  const fs::path path = dir.file("gen/a/b/out.c");
  EXPECT_EQ(replace(calls, path.string()), 0);
  EXPECT_EQ(read_file(path), new_text);
  EXPECT_EQ(everything_in(dir),
            (std::set<std::string>{"gen", "gen/a", "gen/a/b", "gen/a/b/out.c"}));
}

// Something other than a directory on the way to the file fails the run and is kept.
TEST(ReplaceFile, AFileWhereADirectoryShouldBeFails) {
  const scratch_dir dir;
  write_file(dir.file("gen"), old_text);
  const int error = replace(system_file_calls, dir.file("gen/sub/out.c").string());
  EXPECT_NE(error, 0);
#ifndef _WIN32
  // Windows says only that the directory is not there.
  EXPECT_EQ(error, ENOTDIR) << "the reason is the one of what is in the way";
#endif
  EXPECT_EQ(read_file(dir.file("gen")), old_text);
  EXPECT_EQ(everything_in(dir), std::set<std::string>{"gen"});
}

TEST(ReplaceFile, AbandoningRemovesTheNewVersionAndTheOldFile) {
  const scratch_dir dir;
  const std::string path = dir.file("out.c").string();
  write_file(path, old_text);
  file_replacement replacement{};
  ASSERT_EQ(begin_replacement(system_file_calls, path.c_str(), false, &replacement), 0);
  ASSERT_EQ(system_file_calls.write(replacement.file, new_text.data(), new_text.size()), 0);
  abandon_replacement(system_file_calls, &replacement);
  EXPECT_TRUE(everything_in(dir).empty());
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

// Every name a file system takes works: where the new version's suffix would take its name past
// the longest one, the file's own name is cut short for it, never inside a UTF-8 character.
TEST(ReplaceFile, NamesOfTheLongestLengthWork) {
  const struct {
    std::string name;
    const char* why;
  } cases[] = {
      {std::string(longest_name, 'x'), "the longest ASCII name"},
      {std::string(longest_name - 10, 'x'), "a name the suffix would take past it"},
      {"short.c", "a name with room"},
      {repeated("\xc3\xa9", longest_name / 2), "two-byte characters, cut between them"},
      {repeated("\xe2\x82\xac", longest_name / 3), "three-byte characters, cut between them"},
      {"gen/" + std::string(longest_name, 'y'), "the longest name in a directory made for it"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const std::string path = utf8_of(dir.work()) + "/" + c.name;
    file_replacement replacement{};
    ASSERT_EQ(begin_replacement(system_file_calls, path.c_str(), false, &replacement), 0) << c.why;
    const std::string temporary = utf8_of(path_of(replacement.temporary_path).filename());
    const std::string name = utf8_of(path_of(path).filename());
    const std::size_t kept = temporary.find(".vorn-");
    EXPECT_LE(temporary.size(), longest_name) << c.why;
    ASSERT_NE(kept, std::string::npos) << c.why;
    EXPECT_EQ(temporary.substr(0, kept), name.substr(0, kept)) << c.why;
    EXPECT_TRUE(kept == name.size() || (static_cast<unsigned char>(name[kept]) & 0xC0) != 0x80)
        << c.why << ": cut inside a character";
    EXPECT_EQ(kept == name.size(), name.size() + (temporary.size() - kept) <= longest_name)
        << c.why << ": cut only when it must be";
    ASSERT_EQ(system_file_calls.write(replacement.file, new_text.data(), new_text.size()), 0);
    ASSERT_EQ(finish_replacement(system_file_calls, &replacement), 0) << c.why;
    EXPECT_EQ(read_file(path_of(path)), new_text) << c.why;
  }
}

TEST(ReplaceFile, APathTooLongIsRefusedUntouched) {
  const scratch_dir dir;
  const std::string path = dir.file(std::string(longest_path, 'x')).string();
  file_replacement replacement{};
  EXPECT_EQ(begin_replacement(system_file_calls, path.c_str(), false, &replacement), ENAMETOOLONG);
  EXPECT_EQ(replacement.file, nullptr);
  EXPECT_TRUE(everything_in(dir).empty());
}

// Once a replacement is finished or abandoned, its new version's name is no longer the run's to
// remove: a stop after it removes nothing, neither the output nor a file that has taken that name
// since, which stands here for whatever the name the stop's handler was given then reaches.
TEST(ReplaceFile, AStopAfterTheReplacementRemovesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the run is stopped with a POSIX signal; Ctrl-Break is tested below";
#else
  // The child of the death test is this process forked, in the directory made here.
  GTEST_FLAG_SET(death_test_style, "fast");
  const struct {
    bool finished;  // else abandoned
    std::set<std::string> left;
    const char* why;
  } cases[] = {
      {true, {"out.c"}, "a finished replacement"},
      {false, {}, "an abandoned one"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const fs::path path = dir.file("out.c");
    const std::string name = path.string();  // kept by the replacement
    write_file(path, old_text);
    EXPECT_EXIT(
        {
          clean_up_on_interrupts();
          file_replacement replacement{};
          if (begin_replacement(system_file_calls, name.c_str(), false, &replacement) == 0 &&
              system_file_calls.write(replacement.file, new_text.data(), new_text.size()) == 0) {
            if (c.finished) {
              static_cast<void>(finish_replacement(system_file_calls, &replacement));
            } else {
              abandon_replacement(system_file_calls, &replacement);
            }
            write_file(replacement.temporary_path, old_text);
            static_cast<void>(raise(SIGTERM));
          }
          std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "")
        << c.why;
    std::set<std::string> left = everything_in(dir);
    // The file at the new version's name, whichever the child's process number made it.
    const std::size_t taken = std::erase_if(
        left, [](const std::string& entry) { return entry.starts_with("out.c.vorn-"); });
    EXPECT_EQ(taken, 1U) << c.why << ": the file at the new version's name was removed";
    EXPECT_EQ(left, c.left) << c.why;
    if (c.finished) {
      EXPECT_EQ(read_file(path), new_text) << c.why;
    }
  }
#endif
}

#ifdef _WIN32
// The directory a death test works in. The child of a death test runs the test's body anew, in
// the threadsafe style, the only one on Windows: it works in the directory the parent made, named
// in the environment variable `variable`, for one of its own would be one that the parent's checks
// never see. In the parent, `own` holds the directory, and the variable names it until `own` is
// let go of.
fs::path death_test_directory(const wchar_t* variable, std::optional<scratch_dir>& own) {
  const wchar_t* const given = _wgetenv(variable);
  if (given != nullptr && *given != L'\0') {
    return given;
  }
  own.emplace();
  static_cast<void>(_wputenv_s(variable, own->work().c_str()));
  return own->work();
}
#endif

// A run stopped by Ctrl-Break ends as Ctrl-Break ends a program. While it writes a new version,
// the new version goes with it and the old file is left; after the replacement is finished, the
// stop removes nothing, neither the output nor a file that has taken the new version's name.
TEST(ReplaceFile, ACtrlBreakRemovesTheNewVersionAndNothingElse) {
#ifndef _WIN32
  GTEST_SKIP() << "the console's stops are Windows'; POSIX signals are tested above and end to end";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    bool finished;  // else stopped while it writes
    const wchar_t* variable;
    const std::string* left;
    std::ptrdiff_t files;
    const char* why;
  } cases[] = {
      {false, L"VORN_TEST_CTRL_BREAK_WRITING", &old_text, 1, "while it writes"},
      {true, L"VORN_TEST_CTRL_BREAK_FINISHED", &new_text, 2, "once it is finished"},
  };
  for (const auto& c : cases) {
    std::optional<scratch_dir> own;
    const fs::path work = death_test_directory(c.variable, own);
    const fs::path path = work / fs::path(u8"\u20AC.c");
    if (own) {
      write_file(path, old_text);
    }
    const std::u8string name = path.u8string();
    const std::string utf8_name(name.begin(), name.end());
    EXPECT_EXIT(
        {
          clean_up_on_interrupts();
          file_replacement replacement{};
          if (begin_replacement(system_file_calls, utf8_name.c_str(), false, &replacement) == 0 &&
              system_file_calls.write(replacement.file, new_text.data(), new_text.size()) == 0 &&
              (!c.finished || finish_replacement(system_file_calls, &replacement) == 0)) {
            if (c.finished) {
              const std::string_view taken = replacement.temporary_path;
              write_file(fs::path(std::u8string(taken.begin(), taken.end())), old_text);
            }
            deliver_ctrl_break_here();
          }
          std::exit(0);
        },
        is_ctrl_break_exit, "")
        << c.why;
    static_cast<void>(_wputenv_s(c.variable, L""));
    EXPECT_EQ(read_file(path), *c.left) << c.why;
    // After the replacement, the file that took the new version's name is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), c.files)
        << c.why;
  }
#endif
}

}  // namespace
