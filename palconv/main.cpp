// palconv: converts the palette "o.pal" into the C initializer list "o.c".
#include <cstdio>
#include <cstdlib>

#include "palette_files.h"
#include "tool_options.h"

namespace {

constexpr const char* usage =
    "usage: palconv [--help | --version]\n"
    "Reads the palette o.pal in the current directory and writes it as the C initializer list\n"
    "o.c there, replacing any file of that name. Lines of o.pal end at CR (CR LF); a byte 0x1A\n"
    "ends it. Other arguments are ignored.\n"
    "The full description is the manual page: man palconv\n";

std::FILE* open_file(const char* name, const char* mode) { return std::fopen(name, mode); }

}  // namespace

int main(int argc, char** argv) {
  // The options answer and touch no file.
  if (answer_options(argc, argv, usage, "palconv " VORN_VERSION, stdout)) {
    return finish_answer("palconv", stdout, stderr);
  }
  return convert_palette_files(open_file, stderr);
}
