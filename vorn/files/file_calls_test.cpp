// The system's file calls on real files, in a fresh directory: names beyond ASCII and beyond the
// ANSI code page, long paths, the reasons of failures, and a file another program holds open.
#include "file_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "replace_file.h"
#include "tool_run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "wide_paths.h"
#endif

namespace {

using namespace test_support;

namespace fs = std::filesystem;

int write_new_file(const std::string& path, std::string_view bytes) {
  std::FILE* file = nullptr;
  int error = system_file_calls.create_new(path.c_str(), false, &file);
  if (error == 0) {
    error = system_file_calls.write(file, bytes.data(), bytes.size());
    const int close_error = system_file_calls.close(file);
    error = error != 0 ? error : close_error;
  }
  return error;
}

// The bytes of the file at `path`, read through open_input.
std::string read_through_calls(const std::string& path) {
  std::FILE* file = nullptr;
  if (system_file_calls.open_input(path.c_str(), &file) != 0) {
    return "(cannot be opened)";
  }
  std::string bytes;
  char block[4096];
  std::size_t count = 0;
  while (system_file_calls.read(file, block, sizeof block, &count) == 0 && count > 0) {
    bytes.append(block, count);
  }
  static_cast<void>(system_file_calls.close(file));
  return bytes;
}

const std::string new_bytes = "new version\r\n";
const std::string old_bytes = "old version, longer than the new one\r\n";

// Names that the ANSI code page 1252 maps otherwise than UTF-8 (0x80-0x9F: the euro sign, curly
// quotes), holds as one byte (Latin-1), or cannot hold at all (Greek, CJK), and a directory so
// named.
const struct {
  const char* directory;  // empty for none
  const char* name;
} unusual_names[] = {
    {"", "\xE2\x82\xAC.c"},                              // €.c
    {"", "\xE2\x80\x9Cquoted\xE2\x80\x9D.c"},            // “quoted”.c
    {"", "caf\xC3\xA9.c"},                               // café.c
    {"", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.c"},  // Ωμέγα.c
    {"", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.c"},      // 日本語.c
    {"dir\xE2\x82\xAC", "build.c"},                      // dir€/build.c
    {"\xCE\xB4\xCE\xB9\xCF\x81", "\xE6\x97\xA5.c"},      // διρ/日.c
};

// Each call takes the name as the user gave it, and the system lists it so.
TEST(FileCalls, EachCallTakesNamesBeyondTheCodePage) {
  for (const auto& c : unusual_names) {
    const scratch_dir dir;
    const std::string directory = *c.directory != '\0' ? std::string(c.directory) + "/" : "";
    const std::string relative = directory + c.name;
    const std::string path = utf8_of(dir.work()) + "/" + relative;
    const std::string moved = path + ".new";
    std::set<std::string> listed{relative};
    if (*c.directory != '\0') {
      ASSERT_EQ(system_file_calls.make_directory((utf8_of(dir.work()) + "/" + c.directory).c_str()),
                0)
          << relative;
      listed.insert(c.directory);
    }

    ASSERT_EQ(write_new_file(path, old_bytes), 0) << relative;
    ASSERT_EQ(write_new_file(moved, new_bytes), 0) << relative;
    EXPECT_EQ(read_through_calls(path), old_bytes) << relative;
    EXPECT_EQ(read_file(path_of(utf8_of(dir.work()) + "/" + relative)), old_bytes) << relative;

    file_state old_state{};
    file_state moved_state{};
    ASSERT_EQ(system_file_calls.state_of_name(path.c_str(), &old_state), 0) << relative;
    ASSERT_EQ(system_file_calls.state_of_name(moved.c_str(), &moved_state), 0) << relative;
    EXPECT_TRUE(old_state.regular) << relative;
    EXPECT_EQ(old_state.size, old_bytes.size()) << relative;
    EXPECT_FALSE(same_file(old_state, moved_state)) << relative;
    std::FILE* opened = nullptr;
    ASSERT_EQ(system_file_calls.open_input(path.c_str(), &opened), 0) << relative;
    file_state open_state{};
    EXPECT_EQ(system_file_calls.state_of_open_file(opened, &open_state), 0) << relative;
    EXPECT_EQ(system_file_calls.close(opened), 0) << relative;
    EXPECT_TRUE(same_version(open_state, old_state)) << relative;

    // Renamed over the old file, the new one keeps what it is, and the old one is gone.
    ASSERT_EQ(system_file_calls.rename(moved.c_str(), path.c_str()), 0) << relative;
    file_state renamed_state{};
    ASSERT_EQ(system_file_calls.state_of_name(path.c_str(), &renamed_state), 0) << relative;
    EXPECT_TRUE(same_file(renamed_state, moved_state)) << relative;
    EXPECT_EQ(read_through_calls(path), new_bytes) << relative;
    EXPECT_EQ(names_under(dir.work()), listed) << relative;

    EXPECT_EQ(system_file_calls.remove(path.c_str()), 0) << relative;
    file_state gone{};
    EXPECT_EQ(system_file_calls.state_of_name(path.c_str(), &gone), ENOENT) << relative;
    listed.erase(relative);
    EXPECT_EQ(names_under(dir.work()), listed) << relative;
  }
}

// Writes `new_bytes` as the new version of `path`; the first failure's errno value, or 0.
int replace(const std::string& path) {
  file_replacement replacement{};
  int error = begin_replacement(system_file_calls, path.c_str(), false, &replacement);
  if (error != 0) {
    return error;
  }
  error = system_file_calls.write(replacement.file, new_bytes.data(), new_bytes.size());
  if (error != 0) {
    abandon_replacement(system_file_calls, &replacement);
    return error;
  }
  return finish_replacement(system_file_calls, &replacement);
}

TEST(FileCalls, AReplacementTakesNamesBeyondTheCodePage) {
  for (const auto& c : unusual_names) {
    for (const bool old_file : {false, true}) {
      const scratch_dir dir;
      const std::string directory = *c.directory != '\0' ? std::string(c.directory) + "/" : "";
      const std::string relative = directory + c.name;
      const std::string why = relative + (old_file ? ", an old file" : ", no old file");
      const fs::path path = dir.work() / path_of(relative);
      std::set<std::string> listed{relative};
      if (*c.directory != '\0') {
        listed.insert(c.directory);
      }
      if (old_file) {
        fs::create_directories(path.parent_path());
        write_file(path, old_bytes);
      }
      EXPECT_EQ(replace(utf8_of(path)), 0) << why;
      EXPECT_EQ(read_file(path), new_bytes) << why;
      EXPECT_EQ(names_under(dir.work()), listed) << why;
    }
  }
}

// Removes the directories of `relative` under `root`, deepest first, which std::filesystem cannot
// do on Windows past its plain limit.
void remove_long_directories(const fs::path& root, const std::string& relative) {
#ifdef _WIN32
  fs::path directory = (root / path_of(relative)).parent_path();
  for (; directory != root; directory = directory.parent_path()) {
    std::wstring name = L"\\\\?\\" + directory.wstring();
    for (wchar_t& c : name) {
      c = c == L'/' ? L'\\' : c;
    }
    EXPECT_TRUE(RemoveDirectoryW(name.c_str())) << GetLastError();
  }
#else
  static_cast<void>(root);
  static_cast<void>(relative);
#endif
}

// A path of nested directories far longer than Windows' plain limit of 260 units, within the
// longest vorn takes; on Windows also given in the device form with forward slashes.
TEST(FileCalls, ALongPathIsReplacedReadAndRemoved) {
  const std::string level = "level-\xE2\x82\xAC-" + std::string(40, 'x');  // level-€-xx...
  std::string relative;
  for (int depth = 0; depth < 8; ++depth) {
    relative += level + "/";
  }
  relative += "out.c";
#ifdef _WIN32
  const std::string starts[] = {"", "//?/"};
#else
  const std::string starts[] = {""};
#endif
  for (const std::string& start : starts) {
    const scratch_dir dir;
    const std::string path = std::string(start).append(utf8_of(dir.work())).append("/" + relative);
    ASSERT_GT(path_of(path).native().size(), 260u);
    ASSERT_LT(path.size(), longest_path);

    ASSERT_EQ(replace(path), 0) << path;
    EXPECT_EQ(read_through_calls(path), new_bytes) << path;
    file_state state{};
    ASSERT_EQ(system_file_calls.state_of_name(path.c_str(), &state), 0) << path;
    EXPECT_EQ(state.size, new_bytes.size()) << path;
    EXPECT_TRUE(state.regular) << path;
    // Again, over the file made before.
    ASSERT_EQ(replace(path), 0) << path;
    EXPECT_EQ(system_file_calls.remove(path.c_str()), 0) << path;
    EXPECT_EQ(system_file_calls.state_of_name(path.c_str(), &state), ENOENT) << path;
    remove_long_directories(dir.work(), relative);
  }
}

// What each failure says is the system's reason for it, never an "Input/output error" of a
// reason that is known.
TEST(FileCalls, EachFailureGivesItsOwnReason) {
  const scratch_dir dir;
  const std::string work = utf8_of(dir.work());
  const std::string file = work + "/file.c";
  const std::string directory = work + "/directory";
  const std::string missing = work + "/missing";
  ASSERT_EQ(write_new_file(file, old_bytes), 0);
  ASSERT_EQ(system_file_calls.make_directory(directory.c_str()), 0);
  const std::string other = work + "/other.c";
  ASSERT_EQ(write_new_file(other, old_bytes), 0);

  std::FILE* unused = nullptr;
  file_state state{};
  const struct {
    int error;
    int expected;
    const char* why;
  } cases[] = {
      {system_file_calls.open_input((missing + ".pal").c_str(), &unused), ENOENT, "no such file"},
      {system_file_calls.create_new(file.c_str(), false, &unused), EEXIST, "a new file exists"},
      {system_file_calls.create_new((missing + "/out.c").c_str(), false, &unused), ENOENT,
       "its directory is missing"},
      {system_file_calls.create_new((file + "/out.c").c_str(), false, &unused), ENOTDIR,
       "a file in the way of its directory"},
      {system_file_calls.create_new((file + "/sub/out.c").c_str(), false, &unused), ENOTDIR,
       "a file in the way of a directory above"},
      {system_file_calls.make_directory(directory.c_str()), EEXIST, "a directory exists"},
      {system_file_calls.make_directory(file.c_str()), EEXIST, "a file of its name exists"},
      {system_file_calls.make_directory((missing + "/sub").c_str()), ENOENT,
       "its parent is missing"},
      {system_file_calls.make_directory((file + "/sub").c_str()), ENOTDIR, "its parent is a file"},
      {system_file_calls.remove(directory.c_str()), EISDIR, "a directory is not removed"},
      {system_file_calls.remove(missing.c_str()), ENOENT, "nothing to remove"},
      {system_file_calls.rename(other.c_str(), directory.c_str()), EISDIR,
       "a directory in the way of a rename"},
      {system_file_calls.rename(missing.c_str(), file.c_str()), ENOENT, "nothing to rename"},
      {system_file_calls.state_of_name(missing.c_str(), &state), ENOENT, "no such name"},
#ifdef _WIN32
      // POSIX names are bytes, and take any.
      {system_file_calls.create_new((work + "/\xFF.c").c_str(), false, &unused), EILSEQ,
       "a name that is no UTF-8"},
      // POSIX opens a directory, and fails its read.
      {system_file_calls.open_input(directory.c_str(), &unused), EISDIR, "a directory is read"},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error, c.expected) << c.why << ": " << std::strerror(c.error);
  }
  EXPECT_EQ(read_file(path_of(file)), old_bytes);
  EXPECT_EQ(names_under(dir.work()), (std::set<std::string>{"directory", "file.c", "other.c"}));
}

#ifdef _WIN32
// Holds the file at `path` open as an editor or a virus scanner does, letting others read it but
// neither write, rename nor remove it, for `held`; from a thread of its own.
std::thread hold_open(const fs::path& path, std::chrono::milliseconds held, bool* opened) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  *opened = handle != INVALID_HANDLE_VALUE;
  return std::thread([handle, held] {
    std::this_thread::sleep_for(held);
    CloseHandle(handle);
  });
}
#endif

// An output held open for a moment by another program is replaced once let go; one held for
// longer fails with the reason, and the old version stays whole, for it was never replaced.
TEST(FileCalls, AnOutputHeldOpenIsReplacedOnceLetGo) {
#ifndef _WIN32
  GTEST_SKIP() << "POSIX renames over a file that is open";
#else
  const struct {
    std::chrono::milliseconds held;
    int expected;
  } cases[] = {
      {std::chrono::milliseconds(300), 0},
      {std::chrono::milliseconds(3000), EACCES},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    const fs::path path = dir.work() / path_of("\xE2\x82\xAC.c");
    write_file(path, old_bytes);
    const std::string moved = utf8_of(path) + ".new";
    ASSERT_EQ(write_new_file(moved, new_bytes), 0);
    bool opened = false;
    std::thread holder = hold_open(path, c.held, &opened);
    ASSERT_TRUE(opened);
    const auto started = std::chrono::steady_clock::now();
    const int error = system_file_calls.rename(moved.c_str(), utf8_of(path).c_str());
    const auto took = std::chrono::steady_clock::now() - started;
    holder.join();
    EXPECT_EQ(error, c.expected) << c.held.count() << " ms: " << std::strerror(error);
    EXPECT_EQ(read_file(path), c.expected == 0 ? new_bytes : old_bytes) << c.held.count();
    if (c.expected != 0) {
      EXPECT_GE(took, std::chrono::milliseconds(500)) << "tried again for a while";
      EXPECT_LT(took, std::chrono::milliseconds(2500)) << "not for as long as it is held";
    }
  }
#endif
}

// A file that the calls hold open, the palette read or the new version written, is no lock on
// it: another program may read, write, rename and remove it meanwhile, as on POSIX, and so may
// the clean-up on Ctrl-C remove the new version it is writing.
TEST(FileCalls, AFileTheCallsHoldOpenIsNoLockOnIt) {
  for (const bool created : {false, true}) {
    const char* const why = created ? "created" : "opened for reading";
    const scratch_dir dir;
    const fs::path path = dir.work() / path_of("\xE2\x82\xAC.c");
    std::FILE* held = nullptr;
    if (created) {
      ASSERT_EQ(system_file_calls.create_new(utf8_of(path).c_str(), false, &held), 0) << why;
    } else {
      write_file(path, old_bytes);
      ASSERT_EQ(system_file_calls.open_input(utf8_of(path).c_str(), &held), 0) << why;
    }
    EXPECT_TRUE(std::ifstream(path, std::ios::binary).is_open()) << why << ": read";
    EXPECT_TRUE(std::ofstream(path, std::ios::binary | std::ios::app).is_open())
        << why << ": write";
    const fs::path moved = dir.work() / "moved.c";
    std::error_code error;
    fs::rename(path, moved, error);
    EXPECT_FALSE(error) << why << ": rename: " << error.message();
    fs::remove(moved, error);
    EXPECT_FALSE(error) << why << ": remove: " << error.message();
    EXPECT_EQ(system_file_calls.close(held), 0) << why;
    EXPECT_EQ(names_under(dir.work()), std::set<std::string>{}) << why;
  }
}

#ifdef _WIN32
// A file another program holds open and shares with no one, as some editors and scanners do, is
// refused with the reason the C runtime gives for it; its state is read all the same, for the
// same-file check needs no more than its attributes.
TEST(FileCalls, AFileAnotherProgramHoldsGivesTheSystemsReason) {
  const scratch_dir dir;
  const fs::path path = dir.work() / path_of("\xE2\x82\xAC.pal");
  write_file(path, old_bytes);
  const std::string name = utf8_of(path);
  const HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();

  errno = 0;
  const int descriptor = _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
  const int open_reason = errno;
  errno = 0;
  const int removed = _wremove(path.c_str());
  const int remove_reason = errno;
  std::FILE* unused = nullptr;
  file_state state{};
  const struct {
    int error;
    int expected;
    const char* why;
  } cases[] = {
      {system_file_calls.open_input(name.c_str(), &unused), open_reason, "read"},
      {system_file_calls.remove(name.c_str()), remove_reason, "removed"},
      {system_file_calls.state_of_name(name.c_str(), &state), 0, "looked up"},
  };
  CloseHandle(holder);
  ASSERT_EQ(descriptor, -1) << "the C runtime opened a file held by no sharing";
  ASSERT_NE(removed, 0) << "the C runtime removed a file held by no sharing";
  for (const auto& c : cases) {
    EXPECT_EQ(c.error, c.expected)
        << c.why << ": " << std::strerror(c.error) << ", not " << std::strerror(c.expected);
  }
  EXPECT_EQ(state.size, old_bytes.size());
  EXPECT_EQ(read_file(path), old_bytes);
}
#endif

#ifdef _WIN32
// The form each path takes to the wide calls: from the length at which Windows needs it for a
// directory, 248 units of the full form, that full form after the long-path prefix, a share's
// after its own; a device form, with either slash, as it is.
TEST(FileCalls, ALongPathTakesTheLongForm) {
  const std::string long_name(300, 'x');
  const std::wstring wide_long_name(300, L'x');
  wchar_t directory[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, directory), 0u);
  std::wstring here = directory;
  if (here.back() != L'\\') {
    here += L'\\';
  }
  // Names whose full form here is one unit short of the directories' limit, and at it.
  constexpr std::size_t directory_limit = 248;
  ASSERT_LT(here.size(), directory_limit - 1);
  const std::string plain_name(directory_limit - 1 - here.size(), 'p');
  const std::string limit_name(directory_limit - here.size(), 'q');
  const struct {
    std::string path;
    int error;
    std::wstring expected;
  } cases[] = {
      {"sky.c", 0, L"sky.c"},
      {"dir\xE2\x82\xAC/sky.c", 0, L"dir\u20AC/sky.c"},
      {long_name, 0, L"\\\\?\\" + here + wide_long_name},
      {"a/../" + long_name, 0, L"\\\\?\\" + here + wide_long_name},
      {"//server/share/" + long_name, 0, L"\\\\?\\UNC\\server\\share\\" + wide_long_name},
      {"\\\\?\\C:\\" + long_name, 0, L"\\\\?\\C:\\" + wide_long_name},
      {"//?/C:/" + long_name, 0, L"\\\\?\\C:\\" + wide_long_name},
      {"//./C:/" + long_name, 0, L"\\\\.\\C:\\" + wide_long_name},
      {plain_name, 0, std::wstring(plain_name.begin(), plain_name.end())},
      {limit_name, 0, L"\\\\?\\" + here + std::wstring(limit_name.begin(), limit_name.end())},
      {"sky\xFF.c", EILSEQ, L""},
  };
  for (const auto& c : cases) {
    static wide_path wide;
    EXPECT_EQ(to_wide_path(c.path.c_str(), &wide), c.error) << c.path;
    if (c.error == 0) {
      EXPECT_TRUE(wide.units == c.expected) << c.path;
    }
  }
}
#endif

}  // namespace
