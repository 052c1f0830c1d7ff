// status_epoch STATUS COMMAND [ARGUMENT...]: runs COMMAND with SOURCE_DATE_EPOCH set to the
// BUILD_TIMESTAMP of STATUS, Bazel's volatile status file, so that a stamped build gives vorn
// stamp the time of the build without a shell around it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <process.h>

#include <vector>

#include "quoted_argument.h"
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* key = "BUILD_TIMESTAMP ";

// The value of the line "BUILD_TIMESTAMP VALUE" in `status`, or an empty text when it has none.
std::string read_timestamp(std::FILE* status) {
  std::string line;
  int byte = 0;
  while ((byte = std::fgetc(status)) != EOF) {
    if (byte != '\n') {
      line.push_back(static_cast<char>(byte));
      continue;
    }
    if (line.rfind(key, 0) == 0) {
      break;
    }
    line.clear();
  }
  if (line.rfind(key, 0) != 0) {
    return {};
  }
  std::string value = line.substr(std::strlen(key));
  if (!value.empty() && value.back() == '\r') {
    value.pop_back();
  }
  return value;
}

#ifdef _WIN32
// Runs `command` with `arguments` (its own name first) and waits for it: -1 when it could not be
// started. _spawnv joins the arguments with spaces as they are, so each goes quoted, and a path
// with a space stays one argument.
intptr_t run_and_wait(const char* command, char** arguments) {
  std::vector<std::string> quoted;
  for (char** argument = arguments; *argument != nullptr; ++argument) {
    quoted.push_back(quoted_argument(*argument));
  }
  std::vector<const char*> line;
  line.reserve(quoted.size() + 1);
  for (const std::string& argument : quoted) {
    line.push_back(argument.c_str());
  }
  line.push_back(nullptr);
  return _spawnv(_P_WAIT, command, line.data());
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    static_cast<void>(std::fputs("usage: status_epoch STATUS COMMAND [ARGUMENT...]\n", stderr));
    return 2;
  }
  std::FILE* status = std::fopen(argv[1], "rb");
  if (status == nullptr) {
    static_cast<void>(
        std::fprintf(stderr, "status_epoch: cannot open %s: %s\n", argv[1], std::strerror(errno)));
    return EXIT_FAILURE;
  }
  const std::string timestamp = read_timestamp(status);
  const bool read_failed = std::ferror(status) != 0;
  static_cast<void>(std::fclose(status));
  if (read_failed || timestamp.empty()) {
    static_cast<void>(std::fprintf(stderr, "status_epoch: %s: %s\n", argv[1],
                                   read_failed ? "cannot be read" : "holds no BUILD_TIMESTAMP"));
    return EXIT_FAILURE;
  }
  // vorn checks the value as it checks any SOURCE_DATE_EPOCH.
#ifdef _WIN32
  if (_putenv_s("SOURCE_DATE_EPOCH", timestamp.c_str()) != 0) {
#else
  if (setenv("SOURCE_DATE_EPOCH", timestamp.c_str(), 1) != 0) {
#endif
    static_cast<void>(std::fprintf(stderr, "status_epoch: cannot set SOURCE_DATE_EPOCH: %s\n",
                                   std::strerror(errno)));
    return EXIT_FAILURE;
  }
#ifdef _WIN32
  // Windows has no exec: the command runs as a child, and its status is this one's.
  const intptr_t result = run_and_wait(argv[2], argv + 2);
  if (result != -1) {
    return static_cast<int>(result);
  }
#else
  execv(argv[2], argv + 2);
#endif
  static_cast<void>(
      std::fprintf(stderr, "status_epoch: cannot run %s: %s\n", argv[2], std::strerror(errno)));
  return EXIT_FAILURE;
}
