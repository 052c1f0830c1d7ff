/*
 * Runs a program, or a freshly compiled C89 one, through the shell and returns its exit status and
 * both output streams. A scratch_dir owns a unique temporary directory: commands run in its work
 * subdirectory, while captured output goes to its root, apart from the command's own files.
 * run_tool and compile_and_run_c89 build command lines for run_command, which swaps the working
 * directory for the length of the call. That directory and the environment belong to the whole
 * process, so runs must not overlap in threads.
 */
#include "tool_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

// The random part keeps processes apart; the serial keeps calls within one process apart even if
// the random number repeats.
fs::path unique_temp_path() {
  static std::atomic<unsigned> serial{0};
  std::random_device random;
  std::ostringstream name;
  name << "vorn-test-" << random() << '-' << serial++;
  return fs::temp_directory_path() / name.str();
}

int exit_status_of(int system_result) {
#ifdef _WIN32
  return system_result;
#else
  // std::system returns a wait status here, not the exit code. A shell that could not be started
  // or was ended by a signal has no code to unpack and gives -1.
  if (system_result == -1 || !WIFEXITED(system_result)) {
    return -1;
  }
  return WEXITSTATUS(system_result);
#endif
}

std::string in_quotes(fs::path path) {
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "\"" + std::string.
  std::string quoted(1, '"');
  quoted += path.make_preferred().string();
  quoted += '"';
  return quoted;
}

// Runs a shell command line in `dir`, its output captured into files beside the directory.
tool_result run_command(const scratch_dir& dir, const std::string& command) {
  const fs::path out = dir.root() / "stdout.txt";
  const fs::path err = dir.root() / "stderr.txt";
  const fs::path previous = fs::current_path();
  fs::current_path(dir.work());
  std::string line = command + " >" + in_quotes(out) + " 2>" + in_quotes(err);
#ifdef _WIN32
  // cmd /c drops the first and last quote of a line that holds more than two: add a pair to drop.
  line = "\"" + line + "\"";
#endif
  const int status = std::system(line.c_str());
  // Leaves `work` again, since Windows cannot remove a directory that is a process's current one.
  fs::current_path(previous);
  return {exit_status_of(status), read_file(out), read_file(err)};
}

}  // namespace

// work_ is built from root_, so the class must declare root_ first.
scratch_dir::scratch_dir() : root_(unique_temp_path()), work_(root_ / "work") {
  fs::create_directories(work_);
}

scratch_dir::~scratch_dir() {
  // With an error_code, file-system errors are not thrown; an exception leaving a destructor would
  // end the test program.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

tool_result run_tool(const scratch_dir& dir, const std::string& program,
                     std::initializer_list<env_setting> env, const std::string& arguments) {
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const auto& [name, value] : env) {
    const char* old = std::getenv(name);
    // Copied, because set_env may overwrite the text getenv points to. nullopt marks a variable
    // that was unset, so that it is unset again afterwards.
    saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    set_env(name, value);
  }
  tool_result result = run_command(dir, in_quotes(program) + " " + arguments);
  for (const auto& [name, old] : saved) {
    set_env(name, old ? old->c_str() : nullptr);
  }
  return result;
}

bool c_compiler_available() { return *TEST_C_COMPILER != '\0'; }

tool_result compile_and_run_c89(const scratch_dir& dir, std::initializer_list<std::string> sources,
                                const std::string& program_name) {
  std::string command = in_quotes(TEST_C_COMPILER) + " -std=c89 -pedantic -Wall -Wextra -Werror";
  for (const std::string& source : sources) {
    command += " " + source;
  }
  command += " -o " + program_name;
  tool_result compiled = run_command(dir, command);
  EXPECT_EQ(compiled.exit_status, 0) << "C compile failed:\n" << compiled.out << compiled.err;
  // EXPECT_EQ records a failure but carries on, so this return keeps an unbuilt program from being
  // run.
  if (compiled.exit_status != 0) {
    return compiled;
  }
  return run_command(dir, in_quotes(dir.file(program_name)));
}

// On Windows "a\n" becomes "a\r\n"; a CR LF already in the text would become CR CR LF.
std::string with_platform_line_ends(std::string_view text) {
#ifdef _WIN32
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

// Binary mode keeps CR LF bytes as they are. A file that cannot be opened reads as an empty
// string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// On Windows an empty value removes the variable, so null and "" act alike there; elsewhere ""
// leaves it set but empty.
void set_env(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");
#else
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}
