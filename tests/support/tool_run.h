// Running the built tools as a user would: in a fresh directory, capturing what they print.
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// A fresh, empty directory under the system's temporary directory, removed with everything in it
// when the object goes. `work()` is where a tool runs; captured output is kept beside it.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& work() const { return work_; }
  std::filesystem::path file(std::string_view name) const { return work_ / name; }

 private:
  std::filesystem::path root_;
  std::filesystem::path work_;
};

// A stream for what code under test prints, in a file of a fresh directory of its own, for tests
// that run side by side: std::tmpfile's names can clash under Wine, and then it gives no stream.
class captured_stream {
 public:
  captured_stream();  // aborts, with the reason, when the file cannot be made
  ~captured_stream();
  captured_stream(const captured_stream&) = delete;
  captured_stream& operator=(const captured_stream&) = delete;

  std::FILE* get() const { return file_; }
  // What was printed to the stream from its start; the stream is closed.
  std::string text();

 private:
  scratch_dir dir_;
  std::FILE* file_;
};

struct tool_result {
  int exit_status;  // -1 when the tool did not exit normally or could not be started
  std::string out;
  std::string err;
};

// An environment variable for one run: a null value unsets it.
using env_setting = std::pair<const char*, const char*>;

// Runs `program` with `arguments`, no shell in between, with `dir.work()` as the child's current
// directory and the given environment changes (undone afterwards). Standard input is empty.
tool_result run_tool(const scratch_dir& dir, const std::string& program,
                     std::initializer_list<env_setting> env = {},
                     const std::vector<std::string>& arguments = {});

// run_tool with no environment changes and standard output going to `out_target` (such as
// /dev/full), which is not read back: the result's `out` is empty.
tool_result run_tool_writing_to(const scratch_dir& dir, const std::string& program,
                                const std::filesystem::path& out_target,
                                const std::vector<std::string>& arguments);

#ifdef _WIN32
// A tool started in a console process group of its own, not yet waited for (Windows only).
struct started_tool {
  void* process;     // the process's handle
  void* thread;      // its first thread's handle
  unsigned long id;  // the process's id, which is its group's
};

// Starts `program` with `arguments` as run_tool does, in a process group of its own, and does not
// wait; `started` is false when it could not be started (the reason is in the result's err).
started_tool start_tool_in_own_group(const scratch_dir& dir, const std::string& program,
                                     const std::vector<std::string>& arguments, bool* started);

// Sends the tool the console's Ctrl-Break, as the console sends it: a thread of the tool's own
// that runs its console handlers and then the default one. False when it could not be sent.
bool send_ctrl_break(const started_tool& tool);

// Delivers Ctrl-Break to this process as send_ctrl_break delivers it to a tool, and waits for its
// handlers; returns only when none of them ended the process.
void deliver_ctrl_break_here();

// Whether `exit_status` is that of a program that Ctrl-C or Ctrl-Break ended.
bool is_ctrl_break_exit(int exit_status);

// Waits for the tool to end; the result of its run, as run_tool gives it.
tool_result wait_for_tool(const scratch_dir& dir, started_tool* tool);

// Whether the tests run under Wine, which delivers no console event to another process: neither
// GenerateConsoleCtrlEvent (no console it can signal) nor a thread made at the control routine
// (the thread never runs while the process waits).
bool running_under_wine();
#endif

// Runs `argv` (a program's path, then its arguments), no shell in between, in `dir.work()`.
tool_result run_command(const scratch_dir& dir, const std::vector<std::string>& argv);

// Whether a run under a file-size limit starts with SIGXFSZ ignored, so that a write past the
// limit fails with EFBIG, or with its default action, which kills the run unless it ignores the
// signal itself, as a shell's child starts.
enum class file_size_signal { ignored, default_action };

// run_tool with the files the run writes limited to `size_limit` bytes (POSIX only).
tool_result run_tool_with_file_size_limit(const scratch_dir& dir, const std::string& program,
                                          std::initializer_list<env_setting> env,
                                          const std::vector<std::string>& arguments,
                                          unsigned long long size_limit,
                                          file_size_signal signal = file_size_signal::ignored);

// Whether compile_and_run_c89 has a C compiler to run (not so in a Windows build tested under
// Wine).
bool c_compiler_available();

// The build machine's C compiler that compile_and_run_c89 runs; empty when there is none.
const char* test_c_compiler();

// Compiles C sources in `dir.work()` as strict C89 into `program_name`, then runs it there.
// Returns the program's output; a failed compile fails the calling test with the compiler's words.
tool_result compile_and_run_c89(const scratch_dir& dir, std::initializer_list<std::string> sources,
                                const std::string& program_name);

// `text` with each '\n' turned into the platform's text-mode line end, as a text-mode stream
// writes.
std::string with_platform_line_ends(std::string_view text);

// Why a test of a POSIX-only fault (a symlink to /dev/full, a file-size limit) is skipped.
inline constexpr const char* posix_only_fault = "the fault is made with POSIX-only means";

// A path from UTF-8 bytes, and a path's UTF-8 bytes, as vorn names files on every platform: a
// std::string would be read in the code page on Windows.
std::filesystem::path path_of(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

std::string read_file(const std::filesystem::path& path);

// Every file and directory under `dir`, by its path from there in UTF-8 with '/' between names:
// as the system lists them, not as the code under test names them.
std::set<std::string> names_under(const std::filesystem::path& dir);
// Every file and directory under `dir.work()`, as names_under gives them.
std::set<std::string> everything_in(const scratch_dir& dir);
// The names, in UTF-8, of the entries of `directory` itself, such as what a run left beside its
// output.
std::set<std::string> names_in(const std::filesystem::path& directory);

// What a command run in this process gave back: its exit status and what it printed.
struct command_result {
  int exit_status;
  std::string messages;
};

// Runs `command(messages)` with `dir.work()` as the current directory, and what it prints to
// `messages` caught; the current directory is given back after it.
template <typename Command>
command_result run_in(const scratch_dir& dir, Command command) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.work());
  captured_stream messages;
  const int status = command(messages.get());
  std::filesystem::current_path(previous);
  return {status, messages.text()};
}

// What the stream `file` holds from its start; `file` is closed.
std::string read_and_close(std::FILE* file);
void write_file(const std::filesystem::path& path, std::string_view bytes);
void append_file(const std::filesystem::path& path, std::string_view bytes);

// How many descriptors this process has open, for tests that every failure closes what it
// opened; -1 where the system does not list them (Windows).
int open_descriptors();

// Sets (value non-null) or unsets an environment variable of this process.
void set_env(const char* name, const char* value);

}  // namespace test_support
