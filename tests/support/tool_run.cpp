/*
 * Runs programs for tests in a scratch directory and gathers their exit status and output. Most
 * runs pass through run_in, which has the platform's spawn_and_wait send output to two files
 * beside the work directory, then reads them back. Environment variables, the file size limit and
 * the SIGXFSZ disposition are changed in the test process for the child to inherit and then put
 * back, so such runs must not overlap. On Windows a tool can also be started, sent a Ctrl+Break
 * and waited for in separate steps, which share the same capture files.
 */
#include "tool_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "quoted_argument.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// The serial separates names within one process and the random number separates processes. Nothing
// is created here.
fs::path unique_temp_path() {
  static std::atomic<unsigned> serial{0};
  std::random_device random;
  std::ostringstream name;
  name << "vorn-test-" << random() << '-' << serial++;
  return fs::temp_directory_path() / name.str();
}

// Where one run's standard output and error are captured, beside the work directory.
struct capture_files {
  fs::path out;
  fs::path err;
};

#ifdef _WIN32

// The child can use the handle as a standard stream only because it is inheritable. CREATE_ALWAYS
// empties what an earlier run captured.
HANDLE inheritable_output(const fs::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Why a run could not be started, in its captured standard error, so that the test says so.
void note_start_failure(const capture_files& capture, const char* call, DWORD error) {
  // Appends, because the child may already have written its own errors to this file when its exit
  // code cannot be read.
  std::ofstream(capture.err, std::ios::app) << call << " failed: Windows error " << error << '\n';
}

// Under Wine on a loaded machine, starting a process now and then fails for a moment; a run that
// could not be started is tried again so that such a moment does not fail a test of the tool.
constexpr int start_attempts = 3;
// Only the second and third attempts wait, so a start that keeps failing adds 400 ms.
constexpr DWORD start_retry_ms = 200;

// The UTF-16 form of the UTF-8 `text`, as the wide calls take it.
std::wstring wide_of(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered first.
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  // The first call only measures and the second fills. With the length passed explicitly, no
  // terminator is counted.
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// Starts `argv` (UTF-8, passed on as UTF-16, so that the child reads each name as it is) in
// `work`, with `flags` for CreateProcessW; false, with the reason noted, when it could not be.
bool spawn(const std::vector<std::string>& argv, const fs::path& work, const capture_files& capture,
           DWORD flags, PROCESS_INFORMATION* process) {
  std::string command_line;
  for (const std::string& argument : argv) {
    // CreateProcessW takes one string rather than a list, so the arguments are joined with spaces,
    // each put through quoted_argument.
    command_line += (command_line.empty() ? "" : " ") + quoted_argument(argument);
  }
  // Not const, because CreateProcessW may write into the command line it is given.
  std::wstring wide_command_line = wide_of(command_line);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE out = inheritable_output(capture.out);
  const HANDLE err = inheritable_output(capture.err);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = out;
  startup.hStdError = err;
  const std::wstring directory = work.wstring();
  BOOL started = FALSE;
  for (int attempt = 1; !started && attempt <= start_attempts; ++attempt) {
    if (attempt > 1) {
      Sleep(start_retry_ms);
    }
    // The null program name makes the first word of the command line name the program, and TRUE
    // lets the child inherit the three standard handles.
    started = CreateProcessW(nullptr, wide_command_line.data(), nullptr, nullptr, TRUE, flags,
                             nullptr, directory.c_str(), &startup, process);
  }
  // Read before the handles are closed, since those calls can replace the thread's last error.
  const DWORD start_error = started ? 0 : GetLastError();
  // A started child has its own inherited copies, so these are closed whether or not the start
  // succeeded.
  CloseHandle(input);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    note_start_failure(capture, "CreateProcess", start_error);
  }
  return started != FALSE;
}

// Waits for the started process to end; its exit code, or -1 when it cannot be known.
int wait_for(PROCESS_INFORMATION* process, const capture_files& capture) {
  // There is no time limit: this returns only when the child ends.
  WaitForSingleObject(process->hProcess, INFINITE);
  DWORD exit_code = 0;
  const BOOL known = GetExitCodeProcess(process->hProcess, &exit_code);
  const DWORD exit_error = known ? 0 : GetLastError();
  // The handles are released here on both outcomes, so the caller must not use the process
  // structure afterwards.
  CloseHandle(process->hThread);
  CloseHandle(process->hProcess);
  if (!known) {
    note_start_failure(capture, "GetExitCodeProcess", exit_error);
    return -1;
  }
  return static_cast<int>(exit_code);
}

int spawn_and_wait(const std::vector<std::string>& argv, const fs::path& work,
                   const capture_files& capture) {
  PROCESS_INFORMATION process{};
  return spawn(argv, work, capture, 0, &process) ? wait_for(&process, capture) : -1;
}

#else

// Only async-signal-safe calls between fork and exec: everything the child needs is made before.
int spawn_and_wait(const std::vector<std::string>& argv, const fs::path& work,
                   const capture_files& capture) {
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv) {
    // The pointers refer to argv's own strings, which outlive the call. execv wants non-const
    // pointers but leaves the text unchanged.
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  const std::string directory = work.string();
  const std::string out = capture.out.string();
  const std::string err = capture.err.string();
  // O_CLOEXEC closes the opened descriptors at exec, while the copies that dup2 makes on the
  // standard numbers lack the flag and stay open.
  const int create = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  constexpr mode_t file_mode = 0644;

  const pid_t child = fork();
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = open(out.c_str(), create, file_mode);
    const int error = open(err.c_str(), create, file_mode);
    // The capture files are opened before chdir, so a relative capture path is resolved against
    // the test's directory, not the child's.
    if (input < 0 || output < 0 || error < 0 || dup2(input, STDIN_FILENO) < 0 ||
        dup2(output, STDOUT_FILENO) < 0 || dup2(error, STDERR_FILENO) < 0 ||
        chdir(directory.c_str()) != 0) {
      // _exit skips the exit handlers and stdio flushing that the forked copy would otherwise
      // repeat from the parent.
      _exit(127);
    }
    execv(arguments[0], arguments.data());
    // Reached only when execv fails. The parent then sees exit status 127, not the -1 that a
    // failed fork gives.
    _exit(127);
  }
  int status = 0;
  // A child ended by a signal gives -1, just like a failed fork or wait; one that exits with 3
  // gives 3.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

#endif

// Runs `argv` in `dir.work()`, its output captured into files beside the directory.
tool_result run_in(const scratch_dir& dir, const std::vector<std::string>& argv) {
  const capture_files capture{dir.root() / "stdout.txt", dir.root() / "stderr.txt"};
  const int status = spawn_and_wait(argv, dir.work(), capture);
  return {status, read_file(capture.out), read_file(capture.err)};
}

}  // namespace

// work_ is built from root_, so root_ must be declared first in the class.
scratch_dir::scratch_dir() : root_(unique_temp_path()), work_(root_ / "work") {
  fs::create_directories(work_);
}

scratch_dir::~scratch_dir() {
  // With an error code the removal reports failure without throwing, so a directory that cannot be
  // removed does not end the test from a destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// The path comes from dir_, which must therefore be declared before file_. Mode w+b lets text()
// read back through the same stream.
captured_stream::captured_stream()
    : file_(std::fopen((dir_.root() / "captured").string().c_str(), "w+b")) {
  if (file_ == nullptr) {
    std::perror("captured_stream");
    std::abort();
  }
}

captured_stream::~captured_stream() {
  // This body runs before dir_ is destroyed, so the file is closed by the time its directory is
  // removed.
  if (file_ != nullptr) {
    static_cast<void>(std::fclose(file_));
  }
}

std::string captured_stream::text() {
  // read_and_close closes the stream, so file_ is then cleared to keep the destructor from closing
  // it again. A second call gives an empty string.
  std::string printed = file_ != nullptr ? read_and_close(file_) : std::string();
  file_ = nullptr;
  return printed;
}

tool_result run_tool(const scratch_dir& dir, const std::string& program,
                     std::initializer_list<env_setting> env,
                     const std::vector<std::string>& arguments) {
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const auto& [name, value] : env) {
    const char* old = std::getenv(name);
    // The old value is copied because set_env may invalidate getenv's pointer. nullopt marks a
    // variable that was unset, so that it is unset again rather than left empty.
    saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    set_env(name, value);
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  tool_result result = run_in(dir, argv);
  for (const auto& [name, old] : saved) {
    set_env(name, old ? old->c_str() : nullptr);
  }
  return result;
}

tool_result run_tool_writing_to(const scratch_dir& dir, const std::string& program,
                                const fs::path& out_target,
                                const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // Output goes straight to out_target, and the result's output text stays empty because the
  // target is not read back. An existing regular file there is truncated.
  const capture_files capture{out_target, dir.root() / "stderr.txt"};
  const int status = spawn_and_wait(argv, dir.work(), capture);
  return {status, "", read_file(capture.err)};
}

#ifndef _WIN32
tool_result run_tool_with_file_size_limit(const scratch_dir& dir, const std::string& program,
                                          std::initializer_list<env_setting> env,
                                          const std::vector<std::string>& arguments,
                                          unsigned long long size_limit, file_size_signal signal) {
  rlimit saved{};
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Only the soft limit is lowered, so the old value can be restored without privileges. The
  // child's capture files fall under the limit too.
  limited.rlim_cur = static_cast<rlim_t>(size_limit);
  // An ignored signal stays ignored across exec, so the child's write past the limit fails with an
  // error. Under the default action the signal ends the child, and the status becomes -1.
  const auto previous_handler =
      std::signal(SIGXFSZ, signal == file_size_signal::ignored ? SIG_IGN : SIG_DFL);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  tool_result result = run_tool(dir, program, env, arguments);
  setrlimit(RLIMIT_FSIZE, &saved);
  static_cast<void>(std::signal(SIGXFSZ, previous_handler));
  return result;
}
#endif

#ifdef _WIN32
namespace {

// Names the same files as run_in, so another run in this directory before wait_for_tool would
// overwrite the started tool's output.
capture_files captures_of(const scratch_dir& dir) {
  return {dir.root() / "stdout.txt", dir.root() / "stderr.txt"};
}

}  // namespace

started_tool start_tool_in_own_group(const scratch_dir& dir, const std::string& program,
                                     const std::vector<std::string>& arguments, bool* started) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  PROCESS_INFORMATION process{};
  *started = spawn(argv, dir.work(), captures_of(dir), CREATE_NEW_PROCESS_GROUP, &process);
  // Both handles now belong to the caller, and wait_for_tool closes them.
  return {process.hProcess, process.hThread, process.dwProcessId};
}

// The system's control routine, which runs a process's console handlers, then the default one;
// null when it cannot be found.
LPTHREAD_START_ROUTINE control_routine() {
  const HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
  const FARPROC routine =
      kernelbase != nullptr ? GetProcAddress(kernelbase, "CtrlRoutine") : nullptr;
  // Through the generic function pointer type, which any function pointer converts to and from.
  return routine != nullptr
             ? reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(routine))
             : nullptr;
}

// The event number itself travels in the pointer-sized thread parameter; it is not an address and
// must not be dereferenced.
void* ctrl_break_argument() {
  return reinterpret_cast<void*>(static_cast<ULONG_PTR>(CTRL_BREAK_EVENT));
}

// Where the console cannot send the event (no console of the tests' own), it is delivered as the
// console host delivers it on Windows: a thread made in the process at the control routine.
bool send_ctrl_break(const started_tool& tool) {
  // The tool was started in a group of its own, so its process id is also the group id that this
  // call expects.
  if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, tool.id)) {
    return true;
  }
  const LPTHREAD_START_ROUTINE start = control_routine();
  // The routine's address was looked up in this process, so this relies on kernelbase being loaded
  // at the same address in the tool.
  const HANDLE thread = start != nullptr
                            ? CreateRemoteThread(static_cast<HANDLE>(tool.process), nullptr, 0,
                                                 start, ctrl_break_argument(), 0, nullptr)
                            : nullptr;
  if (thread == nullptr) {
    return false;
  }
  // Closing the handle does not stop the thread. A true result means the event was sent, not that
  // the tool has handled it.
  CloseHandle(thread);
  return true;
}

void deliver_ctrl_break_here() {
  const LPTHREAD_START_ROUTINE start = control_routine();
  const HANDLE thread = start != nullptr
                            ? CreateThread(nullptr, 0, start, ctrl_break_argument(), 0, nullptr)
                            : nullptr;
  if (thread != nullptr) {
    // Waiting here means that the handlers have finished when the function returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

bool is_ctrl_break_exit(int exit_status) {
  // The status has its top bit set, so it arrives as a negative int and is cast back to DWORD for
  // the comparison.
  return static_cast<DWORD>(exit_status) == STATUS_CONTROL_C_EXIT;
}

bool running_under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Wine's ntdll exports this name and the one in Windows does not.
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

tool_result wait_for_tool(const scratch_dir& dir, started_tool* tool) {
  const capture_files capture = captures_of(dir);
  // The thread id is left at 0 because wait_for uses only the two handles.
  PROCESS_INFORMATION process{static_cast<HANDLE>(tool->process), static_cast<HANDLE>(tool->thread),
                              tool->id, 0};
  const int status = wait_for(&process, capture);
  *tool = {};
  return {status, read_file(capture.out), read_file(capture.err)};
}
#endif

tool_result run_command(const scratch_dir& dir, const std::vector<std::string>& argv) {
  return run_in(dir, argv);
}

// An empty TEST_C_COMPILER counts as no compiler, so ask this before compile_and_run_c89.
bool c_compiler_available() { return *TEST_C_COMPILER != '\0'; }

const char* test_c_compiler() { return TEST_C_COMPILER; }

tool_result compile_and_run_c89(const scratch_dir& dir, std::initializer_list<std::string> sources,
                                const std::string& program_name) {
  // With -Werror, a single pedantic C89 warning already fails the compile.
  std::vector<std::string> command{TEST_C_COMPILER, "-std=c89", "-pedantic",
                                   "-Wall",         "-Wextra",  "-Werror"};
  command.insert(command.end(), sources.begin(), sources.end());
  command.insert(command.end(), {"-o", program_name});
  tool_result compiled = run_in(dir, command);
  // EXPECT_EQ records the failure but carries on, so the check below returns the compiler's result
  // instead of running a program that was not built.
  EXPECT_EQ(compiled.exit_status, 0) << "C compile failed:\n" << compiled.out << compiled.err;
  if (compiled.exit_status != 0) {
    return compiled;
  }
  return run_in(dir, {dir.file(program_name).string()});
}

std::string with_platform_line_ends(std::string_view text) {
#ifdef _WIN32
  // "a\nb" becomes "a\r\nb". A CR already present is kept, so "\r\n" becomes "\r\r\n", as in a
  // text-mode write.
  std::string converted;
  for (const char c : text) {
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
#else
  return std::string(text);
#endif
}

fs::path path_of(std::string_view utf8) {
  // A char8_t string is taken as UTF-8 on each platform, while plain char would be read in the
  // native narrow encoding on Windows.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing file inserts nothing, so it gives an empty string just as an empty file does.
  bytes << in.rdbuf();
  return bytes.str();
}

std::set<std::string> names_under(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Directories are listed too, and the generic form writes "sub/a.txt" with a forward slash on
    // Windows as well.
    const std::u8string name = entry.path().lexically_relative(dir).generic_u8string();
    names.insert(std::string(name.begin(), name.end()));
  }
  return names;
}

std::set<std::string> everything_in(const scratch_dir& dir) { return names_under(dir.work()); }

std::set<std::string> names_in(const fs::path& directory) {
  std::set<std::string> names;
  // Lists one level only, without entering subdirectories, unlike names_under.
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(utf8_of(entry.path().filename()));
  }
  return names;
}

std::string read_and_close(std::FILE* file) {
  std::string text;
  // A stream needs repositioning between writing and reading; rewind does this and flushes pending
  // output.
  std::rewind(file);
  char block[4096];
  for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
    text.append(block, got);
  }
  static_cast<void>(std::fclose(file));
  return text;
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void append_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int open_descriptors() {
#ifdef _WIN32
  return -1;
#else
  std::error_code error;
  int count = 0;
  // The iterator's own descriptor can be in the count, so compare two results rather than reading
  // one as exact.
  for (fs::directory_iterator entry("/dev/fd", error), end; !error && entry != end;
       entry.increment(error)) {
    ++count;
  }
  return error ? -1 : count;
#endif
}

void set_env(const char* name, const char* value) {
#ifdef _WIN32
  // _putenv_s removes a variable given an empty value, so on Windows null and "" both unset it.
  _putenv_s(name, value != nullptr ? value : "");
#else
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

}  // namespace test_support
