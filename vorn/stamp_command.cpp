#include "stamp_command.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "messages.h"
#include "replace_file.h"
#include "stamp.h"
#include "stamp_file.h"

namespace {

// The unit declares the names before it defines them, so that it compiles alone under strict
// flags (-Wmissing-variable-declarations, -Wmissing-declarations), and declares them as the
// header <vorn/build_stamp.h> does, for C and C++. Where GCC and Clang give symbols a visibility
// (ELF, Mach-O), it says which: a program's stamp stays visible to the shared libraries that read
// it whatever -fvisibility the host compiles with, and a hidden one stays in its library.
constexpr std::string_view visible_comment =
    "/* The build's date and time, written by vorn stamp. */\n";
constexpr std::string_view hidden_comment =
    "/* The build's date and time, written by vorn stamp --hidden: kept out of a shared library's\n"
    "   exports where the compiler can, so that it neither offers its stamp nor takes another's. "
    "*/\n";
constexpr std::string_view visibility_guard =
    "#if defined(__GNUC__) && __GNUC__ >= 4 && (defined(__ELF__) || defined(__APPLE__))\n"
    "#define VORN_STAMP_VISIBILITY\n";
constexpr std::string_view visible_push = "#pragma GCC visibility push(default)\n";
constexpr std::string_view hidden_push = "#pragma GCC visibility push(hidden)\n";
constexpr std::string_view declarations =
    "#endif\n"
    "#ifdef __cplusplus\n"
    "extern \"C\" {\n"
    "#endif\n"
    "extern char VORN_BUILD_DATE[];\n"
    "extern char VORN_BUILD_TIME[];\n";
constexpr std::string_view unit_end =
    "#ifdef __cplusplus\n"
    "}\n"
    "#endif\n"
    "#ifdef VORN_STAMP_VISIBILITY\n"
    "#pragma GCC visibility pop\n"
    "#endif\n";

constexpr std::size_t longest_unit = hidden_comment.size() + visibility_guard.size() +
                                     visible_push.size() + declarations.size() +
                                     longest_build_stamp + unit_end.size();

struct stamp_unit {
  std::size_t length;
  char text[longest_unit];
};

void append(stamp_unit& unit, std::string_view piece) {
  std::memcpy(unit.text + unit.length, piece.data(), piece.size());
  unit.length += piece.size();
}

// The unit around the stamp's two lines, each line ended by '\n' (the text-mode stream turns it
// into the platform's line end).
stamp_unit make_unit(const build_stamp& stamp, bool hidden) {
  stamp_unit unit{};
  append(unit, hidden ? hidden_comment : visible_comment);
  append(unit, visibility_guard);
  append(unit, hidden ? hidden_push : visible_push);
  append(unit, declarations);
  append(unit, build_stamp_view(stamp));
  append(unit, unit_end);
  return unit;
}

// `output` as messages show it, for the stamp's own failure lines.
const char* shown_output(const char* output) {
  message_line& shown = new_line();
  add_name(shown, output);
  shown.text[shown.length] = '\0';
  return shown.text;
}

}  // namespace

int write_stamp_file(const file_calls& calls, clock_reading (*read)(), const char* override_text,
                     bool hidden, const char* output, std::FILE* messages) {
  build_stamp stamp{};
  const stamp_failure failure = make_build_stamp(read, override_text, &stamp);
  if (failure != stamp_failure::none) {
    remove_old_file(calls, output);
    print_stamp_failure(messages, "vorn", shown_output(output), failure, override_text, "");
    return EXIT_FAILURE;
  }
  const stamp_unit unit = make_unit(stamp, hidden);
  file_replacement replacement{};
  int error = begin_replacement(calls, output, true, &replacement);
  if (error != 0) {
    report_replacement_failure(messages, replacement, error);
    return EXIT_FAILURE;
  }
  error = calls.write(replacement.file, unit.text, unit.length);
  if (error != 0) {
    report_failure(messages, "write", replacement.temporary_path, error);
    abandon_replacement(calls, &replacement);
    return EXIT_FAILURE;
  }
  error = finish_replacement(calls, &replacement);
  if (error != 0) {
    report_replacement_failure(messages, replacement, error);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

const char* epoch_to_stamp(const char* environment, const char* default_epoch) {
  return environment != nullptr && *environment != '\0' ? environment : default_epoch;
}
