/*
 * Turns the program's arguments into a vorn_call and, for a call that is wrong, prints the reason
 * and the usage line. parse_vorn_call finds the subcommand's form, and read_arguments reads what
 * follows by that form and stops at the first problem. A wrong call carries the problem's kind
 * and, where there is one, the text to blame, from which print_wrong_call builds its message. The
 * paths, the epoch text and a blamed argument are pointers into argv, so argv must outlive the
 * call.
 */
#include "command_line.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "clock_override.h"
#include "messages.h"

namespace {

// Sizes the array that read_arguments fills, so it must not be less than the largest `paths` of a
// form.
constexpr int most_paths = 2;
constexpr std::string_view default_epoch_option = "--default-epoch=";

// What one subcommand takes.
struct subcommand_form {
  const char* name;
  int paths;
  const char* paths_text;  // as the wrong call's line names them
  bool stamp_options;      // --hidden and --default-epoch, else --fatal-warnings
};

constexpr subcommand_form palette_form{"palette", 2, "INPUT and OUTPUT", false};
constexpr subcommand_form stamp_form{"stamp", 1, "OUTPUT", true};

// Whether `argument` starts as --default-epoch= does.
bool is_default_epoch(std::string_view argument) {
  return argument.substr(0, default_epoch_option.size()) == default_epoch_option;
}

// Whether the COUNT of `argument`, which is --default-epoch=COUNT, is a clock count. The option is
// cut off in place: substr would bring in the C++ library's exception for a position past the
// end, which cannot happen here.
bool good_default_epoch(std::string_view argument) {
  std::uint32_t ignored = 0;
  // The caller must have checked with is_default_epoch that the prefix is there. The parsed number
  // is dropped, as only the verdict matters here.
  argument.remove_prefix(default_epoch_option.size());
  return parse_clock_count(argument, &ignored);
}

vorn_call wrong_call(call_problem problem, const char* culprit, int path_count) {
  return {
      vorn_job::wrong_call, nullptr, nullptr, false, false, nullptr, problem, culprit, path_count};
}

// Reads one option of `form` into `call`; false when `form` has no such option.
bool read_option(const subcommand_form& form, const char* argument, vorn_call& call) {
  if (!form.stamp_options) {
    if (std::strcmp(argument, "--fatal-warnings") == 0) {
      call.fatal_warnings = true;
      return true;
    }
    return false;
  }
  if (std::strcmp(argument, "--hidden") == 0) {
    call.hidden = true;
    return true;
  }
  if (is_default_epoch(argument)) {
    // Points at the text after the equals sign, so --default-epoch=5 stores "5". It is not checked
    // here; read_arguments does that right after. Given twice, the last one counts.
    call.default_epoch = argument + default_epoch_option.size();
    return true;
  }
  return false;
}

// The paths and options after the subcommand of `form`.
vorn_call read_arguments(int argc, const char* const* argv, const subcommand_form& form,
                         vorn_job job) {
  vorn_call call{job, nullptr, nullptr, false, false, nullptr, call_problem::none, nullptr, 0};
  const char* paths[most_paths] = {nullptr, nullptr};
  int path_count = 0;
  bool options_done = false;
  // Starts after the program's name and the subcommand.
  for (int i = 2; i < argc; ++i) {
    const char* const argument = argv[i];
    // Options may stand before, between or after the paths. A lone - also counts as an option here
    // and is refused as unknown. After the first -- everything is a path, a second -- included.
    if (!options_done && argument[0] == '-') {
      if (std::strcmp(argument, "--") == 0) {
        options_done = true;
      } else if (!read_option(form, argument, call)) {
        return wrong_call(call_problem::unknown_option, argument, 0);
      } else if (form.stamp_options && is_default_epoch(argument) &&
                 !good_default_epoch(argument)) {
        // `call` already holds the bad COUNT, but it is dropped in favour of a fresh wrong call.
        return wrong_call(call_problem::bad_default_epoch, argument, 0);
      }
      continue;
    }
    if (argument[0] == '\0') {
      return wrong_call(call_problem::empty_path, nullptr, 0);
    }
    // Paths beyond the array are counted but not stored, so `palette a b c` reports 3 arguments
    // and writes nothing past the end.
    if (path_count < most_paths) {
      paths[path_count] = argument;
    }
    ++path_count;
  }
  if (path_count != form.paths) {
    // The form's name goes along as the culprit because print_wrong_call looks the form up again
    // by it.
    return wrong_call(call_problem::path_count, form.name, path_count);
  }
  if (form.paths == 2) {
    call.input = paths[0];
    call.output = paths[1];
  } else {
    call.output = paths[0];
  }
  return call;
}

// Returns the address of one of the two constants above, which is why parse_vorn_call can tell the
// job by comparing pointers.
const subcommand_form* form_named(const char* name) {
  for (const subcommand_form* form : {&palette_form, &stamp_form}) {
    if (std::strcmp(name, form->name) == 0) {
      return form;
    }
  }
  return nullptr;
}

}  // namespace

vorn_call parse_vorn_call(int argc, const char* const* argv) {
  if (argc < 2) {
    return wrong_call(call_problem::no_subcommand, nullptr, 0);
  }
  const subcommand_form* const form = form_named(argv[1]);
  if (form == nullptr) {
    return wrong_call(call_problem::unknown_subcommand, argv[1], 0);
  }
  return read_arguments(argc, argv, *form,
                        form == &palette_form ? vorn_job::palette : vorn_job::stamp);
}

void print_wrong_call(std::FILE* out, const vorn_call& call) {
  message_line& line = new_line();
  add_text(line, "vorn: ");
  switch (call.problem) {
    case call_problem::none:
    case call_problem::no_subcommand:
      add_text(line, "no subcommand; give palette or stamp");
      break;
    case call_problem::unknown_subcommand:
      add_text(line, "unknown subcommand ");
      add_name(line, call.culprit);
      add_text(line, "; give palette or stamp");
      break;
    case call_problem::unknown_option:
      add_text(line, "unknown option ");
      add_name(line, call.culprit);
      add_text(line, "; put -- before a path that starts with -");
      break;
    case call_problem::bad_default_epoch:
      add_name(line, call.culprit);
      add_text(line, ": COUNT must be decimal digits with a value from 0 to 4294967295");
      break;
    case call_problem::empty_path:
      add_text(line, "an empty path names no file");
      break;
    case call_problem::path_count: {
      // For `stamp a b` this gives "vorn: stamp takes OUTPUT; got 2 arguments". The null check
      // covers a culprit that names no form.
      const subcommand_form* const form = form_named(call.culprit);
      add_text(line, call.culprit);
      add_text(line, " takes ");
      add_text(line, form != nullptr ? form->paths_text : "");
      add_text(line, "; got ");
      add_number(line, static_cast<std::uint64_t>(call.path_count));
      add_text(line, call.path_count == 1 ? " argument" : " arguments");
      break;
    }
  }
  print_line(out, line);
  static_cast<void>(std::fputs(vorn_usage_line, out));
}
