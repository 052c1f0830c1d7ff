/*
 * Turns the command line into a vorn_call, and prints the help or the complaint that such a call
 * leads to. parse_vorn_call finds the subcommand's row in a table, and read_arguments walks the
 * remaining arguments, with that row deciding which options are known and how many paths are due.
 * A fault is not printed where it is found: it comes back as a call whose job is wrong_call, with
 * the problem and often the offending text, for print_wrong_call to put into words. The returned
 * call holds pointers into argv, so argv has to outlive it.
 */
#include "command_line.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "clock_override.h"
#include "messages.h"

namespace {

// The size of the array read_arguments keeps paths in; no row of forms may ask for more.
constexpr int most_paths = 2;
constexpr std::string_view default_epoch_option = "--default-epoch=";

// Which options a subcommand takes.
enum class option_set { palette, stamp, show };

// What one subcommand takes.
struct subcommand_form {
  const char* name;
  vorn_job job;
  // The exact number due, not an upper limit: fewer is as wrong as more.
  int paths;
  const char* paths_text;  // as the wrong call's line names them
  option_set options;
};

// palette and preview share an option set; read_format_option tells them apart by job, since only
// palette takes --to. A new row also needs an entry in helps, or its --help prints nothing, and
// its name in subcommands_text.
constexpr subcommand_form forms[] = {
    {"palette", vorn_job::palette, 2, "INPUT and OUTPUT", option_set::palette},
    {"preview", vorn_job::preview, 2, "INPUT and OUTPUT", option_set::palette},
    {"show", vorn_job::show, 1, "INPUT", option_set::show},
    {"stamp", vorn_job::stamp, 1, "OUTPUT", option_set::stamp},
};

constexpr std::string_view subcommands_text = "give palette, preview, show or stamp";

// What `vorn SUBCOMMAND --help` prints.
struct subcommand_help {
  // Has to be spelled as in forms, because print_subcommand_help finds the text by comparing the
  // two names.
  const char* name;
  const char* text;
};

constexpr subcommand_help helps[] = {
    {"palette",
     "usage: vorn palette [--fatal-warnings] [--from=FORMAT] [--levels=6] [--to=gpl] [--]\n"
     "                    INPUT OUTPUT\n"
     "Converts the palette INPUT into the C initializer list OUTPUT, as palconv converts o.pal\n"
     "into o.c; lines end at CR (CR LF), and a byte 0x1A ends it. OUTPUT appears whole or not\n"
     "at all, and missing directories of it are made.\n"
     "  --fatal-warnings  makes a warning fail the run, with no OUTPUT\n"
     "  --from=FORMAT     reads INPUT as gpl, jasc, act, hex, png, raw or classic; without it,\n"
     "                    a name that ends in .gpl, .act, .hex or .png takes that format\n"
     "  --levels=6        writes each 8-bit colour value as a 6-bit level, round(v * 63 / 255)\n"
     "  --to=gpl          writes OUTPUT as a GIMP palette of the colours vorn preview draws\n"
     "  -h, --help        prints this text\n"},
    {"preview",
     "usage: vorn preview [--fatal-warnings] [--from=FORMAT] [--levels=6] [--] INPUT OUTPUT\n"
     "Reads the palette INPUT as vorn palette does and writes OUTPUT, an SVG image of it: one\n"
     "swatch for each entry in rows of 16, with its index and values. A format of 8-bit colours\n"
     "is drawn as it is. Classic values that all lie in 0-63 are 6-bit levels (v * 255 / 63),\n"
     "else values all in 0-255 are 8-bit ones, else each is clamped to 0-255. INPUT must be a\n"
     "regular file, which is read twice.\n"
     "  --fatal-warnings  makes a warning fail the run, with no OUTPUT\n"
     "  --from=FORMAT     reads INPUT as gpl, jasc, act, hex, png, raw or classic\n"
     "  --levels=6        draws the colours of the 6-bit levels that vorn palette writes\n"
     "  -h, --help        prints this text\n"},
    {"show",
     "usage: vorn show [--color[=auto|always|never]] [--from=FORMAT] [--] INPUT\n"
     "Lists the palette INPUT, one entry per line: its index and values. A coloured listing\n"
     "starts with a line that says how the values are read as colours (as vorn preview reads\n"
     "them), and puts a swatch of each entry's colour after its values: in 24-bit colour when\n"
     "COLORTERM is truecolor or 24bit, else in the nearest of a terminal's 256 colours.\n"
     "  --color=auto      colours a terminal whose TERM is not dumb when NO_COLOR is not set\n"
     "                    (the default)\n"
     "  --color, --color=always, --color=never\n"
     "                    colours always, or never\n"
     "  --from=FORMAT     reads INPUT as gpl, jasc, act, hex, png, raw or classic\n"
     "  -h, --help        prints this text\n"},
    {"stamp",
     "usage: vorn stamp [--hidden] [--default-epoch=COUNT] [--] OUTPUT\n"
     "Writes OUTPUT, a C unit that defines VORN_BUILD_DATE and VORN_BUILD_TIME with the date and\n"
     "time of the build, or of SOURCE_DATE_EPOCH when it is set and not empty.\n"
     "  --hidden               keeps them out of a shared library's exports\n"
     "  --default-epoch=COUNT  is stamped when SOURCE_DATE_EPOCH is not set or empty\n"
     "  -h, --help             prints this text\n"},
};

bool is_help(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// The WHEN of --color=WHEN.
struct colour_word {
  std::string_view word;
  colour_choice choice;
};

constexpr std::string_view colour_option = "--color=";
constexpr colour_word colour_words[] = {
    {"auto", colour_choice::automatic},
    {"always", colour_choice::always},
    {"never", colour_choice::never},
};

constexpr std::string_view from_option = "--from=";
constexpr std::string_view to_option = "--to=";
constexpr std::string_view levels_option = "--levels=";
constexpr std::string_view gimp_output_word = "gpl";

// Whether `argument` starts as --default-epoch= does.
bool is_default_epoch(std::string_view argument) {
  // substr stops at the argument's end, so one shorter than the option compares unequal.
  return argument.substr(0, default_epoch_option.size()) == default_epoch_option;
}

// Whether the COUNT of `argument`, which is --default-epoch=COUNT, is a clock count. The option is
// cut off in place: substr would bring in the C++ library's exception for a position past the
// end, which cannot happen here.
bool good_default_epoch(std::string_view argument) {
  // Only whether the count parses matters here; its value is dropped, and the call keeps the text.
  std::uint32_t ignored = 0;
  argument.remove_prefix(default_epoch_option.size());
  return parse_clock_count(argument, &ignored);
}

// A call of `job` with no option given yet.
vorn_call call_for(vorn_job job) {
  // The values go by position, so they have to stay in the order of vorn_call's fields. The null
  // input matters later: read_arguments takes it to mean that there is no format to work out.
  return {job,
          nullptr,
          nullptr,
          false,
          false,
          nullptr,
          colour_choice::automatic,
          nullptr,
          call_problem::none,
          nullptr,
          0,
          classic_form,
          palette_output::list};
}

// Starts from a blank call, so options read before the fault do not leak into the result.
// `culprit` is kept as a pointer, and is null for problems whose message names no argument;
// `path_count` counts only for call_problem::path_count.
vorn_call wrong_call(call_problem problem, const char* culprit, int path_count) {
  vorn_call call = call_for(vorn_job::wrong_call);
  call.problem = problem;
  call.culprit = culprit;
  call.path_count = path_count;
  return call;
}

// What an option read found.
enum class option_found { taken, unknown, bad_color, bad_format, bad_levels };

// Whether `argument` starts with `option`, and if so, takes it off.
bool take_option(std::string_view& argument, std::string_view option) {
  // On a mismatch `argument` stays whole, which lets read_format_option try one option after
  // another on the same view.
  if (!argument.starts_with(option)) {
    return false;
  }
  argument.remove_prefix(option.size());
  return true;
}

bool is_from_option(std::string_view argument) { return argument.starts_with(from_option); }

// Reads --from=FORMAT, and for `job` --levels=LEVELS and --to=FORMAT, into `call`.
option_found read_format_option(vorn_job job, std::string_view argument, vorn_call& call) {
  // `argument` is this function's own view, so cutting it leaves the caller's text whole for the
  // error message.
  if (take_option(argument, from_option)) {
    return format_named(argument, &call.form.format) ? option_found::taken
                                                     : option_found::bad_format;
  }
  // show takes --from only; read_option tries an unknown answer again as --color.
  if (job == vorn_job::show) {
    return option_found::unknown;
  }
  if (take_option(argument, levels_option)) {
    // Set on each --levels, so the last one wins: --levels=6 --levels=8 ends with false.
    call.form.six_bit_levels = argument == "6";
    return argument == "6" || argument == "8" ? option_found::taken : option_found::bad_levels;
  }
  if (job == vorn_job::palette && take_option(argument, to_option)) {
    // Set before the word is checked; with a wrong word, read_arguments drops this call and
    // returns a wrong_call instead.
    call.to = palette_output::gimp_palette;
    return argument == gimp_output_word ? option_found::taken : option_found::bad_format;
  }
  return option_found::unknown;
}

// Reads --color=WHEN, or --color alone, which is --color=always, into `call`.
option_found read_colour(std::string_view argument, vorn_call& call) {
  // The option without its "=", which is "--color".
  if (argument == colour_option.substr(0, colour_option.size() - 1)) {
    call.colour = colour_choice::always;
    return option_found::taken;
  }
  // Comparing with the "=" included makes "--colorful" an unknown option, not a bad WHEN.
  if (argument.substr(0, colour_option.size()) != colour_option) {
    return option_found::unknown;
  }
  argument.remove_prefix(colour_option.size());
  for (const colour_word& word : colour_words) {
    if (argument == word.word) {
      call.colour = word.choice;
      return option_found::taken;
    }
  }
  // Also reached by "--color=" with nothing after it, as no word in the table is empty.
  return option_found::bad_color;
}

// Reads one option of `form` into `call`.
option_found read_option(const subcommand_form& form, const char* argument, vorn_call& call) {
  switch (form.options) {
    case option_set::palette:
      if (std::strcmp(argument, "--fatal-warnings") == 0) {
        call.fatal_warnings = true;
        return option_found::taken;
      }
      return read_format_option(form.job, argument, call);
    case option_set::show: {
      const option_found found = read_format_option(form.job, argument, call);
      // Only an unknown option goes on to read_colour; a bad --from value is returned as it is, so
      // the user hears about the format.
      return found != option_found::unknown ? found : read_colour(argument, call);
    }
    case option_set::stamp:
      // Leaves the switch for the stamp options below it; the other two sets have returned by
      // then.
      break;
  }
  if (std::strcmp(argument, "--hidden") == 0) {
    call.hidden = true;
    return option_found::taken;
  }
  if (is_default_epoch(argument)) {
    // Points into argv just past the "=", so --default-epoch=12 gives "12". The count is not
    // checked here: read_arguments does that next.
    call.default_epoch = argument + default_epoch_option.size();
    return option_found::taken;
  }
  return option_found::unknown;
}

// Whether the options after the subcommand in `argv`, those before any "--", ask for its help.
bool asks_for_help(int argc, const char* const* argv) {
  // Starts at 2, past the program and the subcommand. Stopping at "--" lets `vorn show -- --help`
  // name a file called --help.
  for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (is_help(argv[i])) {
      return true;
    }
  }
  return false;
}

// The paths and options after the subcommand of `form`.
vorn_call read_arguments(int argc, const char* const* argv, const subcommand_form& form) {
  // Comes before the options are read, so help is given even beside a wrong option, as in `vorn
  // stamp --bogus --help`.
  if (asks_for_help(argc, argv)) {
    vorn_call help = call_for(vorn_job::help);
    help.subcommand = form.name;
    return help;
  }
  vorn_call call = call_for(form.job);
  const char* paths[most_paths] = {nullptr, nullptr};
  int path_count = 0;
  bool options_done = false;
  bool from_given = false;
  for (int i = 2; i < argc; ++i) {
    const char* const argument = argv[i];
    // Options may stand before, between or after the paths until "--" ends them. A lone "-" counts
    // as an option here, and so is unknown; after "--" it is a path.
    if (!options_done && argument[0] == '-') {
      if (std::strcmp(argument, "--") == 0) {
        options_done = true;
        continue;
      }
      const option_found found = read_option(form, argument, call);
      if (found == option_found::unknown) {
        return wrong_call(call_problem::unknown_option, argument, 0);
      }
      if (found == option_found::bad_color) {
        return wrong_call(call_problem::bad_color, argument, 0);
      }
      if (found == option_found::bad_format || found == option_found::bad_levels) {
        return wrong_call(
            found == option_found::bad_format ? call_problem::bad_format : call_problem::bad_levels,
            argument, 0);
      }
      from_given = from_given || is_from_option(argument);
      // read_option takes the option whatever its COUNT, so a bad one is caught here, while the
      // whole argument is at hand for the message.
      if (form.options == option_set::stamp && is_default_epoch(argument) &&
          !good_default_epoch(argument)) {
        return wrong_call(call_problem::bad_default_epoch, argument, 0);
      }
      continue;
    }
    if (argument[0] == '\0') {
      return wrong_call(call_problem::empty_path, nullptr, 0);
    }
    // Paths beyond the array are counted but not stored, so `vorn show a b c` can report that it
    // got 3.
    if (path_count < most_paths) {
      paths[path_count] = argument;
    }
    ++path_count;
  }
  if (path_count != form.paths) {
    return wrong_call(call_problem::path_count, form.name, path_count);
  }
  // With two paths, INPUT comes first. A single path is what show reads, but what stamp writes.
  if (form.paths == 2) {
    call.input = paths[0];
    call.output = paths[1];
  } else if (form.job == vorn_job::show) {
    call.input = paths[0];
  } else {
    call.output = paths[0];
  }
  // An explicit --from beats the name: --from=raw with x.gpl stays raw. stamp has no input and
  // skips this.
  if (call.input != nullptr && !from_given) {
    call.form.format = format_of_name(call.input);
  }
  // Has to wait until the format is settled, by --from or by the name, which also lets --levels
  // and --from come in either order. --levels=8 leaves the flag false and passes with any format.
  if (call.form.six_bit_levels && !holds_8_bit_colours(call.form.format)) {
    return wrong_call(call_problem::levels_of_no_depth, nullptr, 0);
  }
  return call;
}

// Gives null for a name not in the table; the match is exact, case included. `name` itself must
// not be null.
const subcommand_form* form_named(const char* name) {
  for (const subcommand_form& form : forms) {
    if (std::strcmp(name, form.name) == 0) {
      return &form;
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
  return read_arguments(argc, argv, *form);
}

// Prints nothing when the call has no subcommand.
void print_subcommand_help(std::FILE* out, const vorn_call& call) {
  for (const subcommand_help& help : helps) {
    if (call.subcommand != nullptr && std::strcmp(call.subcommand, help.name) == 0) {
      static_cast<void>(std::fputs(help.text, out));
    }
  }
}

void print_wrong_call(std::FILE* out, const vorn_call& call) {
  message_line& line = new_line();
  add_text(line, "vorn: ");
  switch (call.problem) {
    // Shares the next case's words, so a call with no problem set still prints a whole line.
    case call_problem::none:
    case call_problem::no_subcommand:
      add_text(line, "no subcommand; ");
      add_text(line, subcommands_text);
      break;
    case call_problem::unknown_subcommand:
      add_text(line, "unknown subcommand ");
      add_name(line, call.culprit);
      add_text(line, "; ");
      add_text(line, subcommands_text);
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
    case call_problem::bad_color:
      add_name(line, call.culprit);
      add_text(line, ": WHEN must be auto, always or never");
      break;
    case call_problem::bad_format:
      add_name(line, call.culprit);
      // --from and --to share this problem, so the culprit, kept as the whole argument, tells
      // which list to give: --from=bmp gets the long one, --to=svg only gpl.
      add_text(line, is_from_option(call.culprit)
                         ? ": FORMAT must be gpl, jasc, act, hex, png, raw or classic"
                         : ": FORMAT must be gpl");
      break;
    case call_problem::bad_levels:
      add_name(line, call.culprit);
      add_text(line, ": LEVELS must be 6 (6-bit DAC levels) or 8 (the values as they are)");
      break;
    case call_problem::levels_of_no_depth:
      add_text(line,
               "--levels=6 takes a palette of 8-bit colours (gpl, jasc, act, hex or png); the "
               "classic format and raw bytes are written as they are");
      break;
    case call_problem::empty_path:
      add_text(line, "an empty path names no file");
      break;
    case call_problem::path_count: {
      // The culprit is a subcommand's name here, not an argument, and leads back to the row that
      // says which paths it takes: `vorn palette a` gives "palette takes INPUT and OUTPUT; got 1
      // argument".
      const subcommand_form* const form = form_named(call.culprit);
      add_text(line, call.culprit);
      add_text(line, " takes ");
      add_text(line, form != nullptr ? form->paths_text : "");
      add_text(line, "; got ");
      // The count starts at 0 and only grows, so the cast to unsigned keeps its value.
      add_number(line, static_cast<std::uint64_t>(call.path_count));
      add_text(line, call.path_count == 1 ? " argument" : " arguments");
      break;
    }
  }
  print_line(out, line);
  // Follows the message whatever the problem was.
  static_cast<void>(std::fputs(vorn_usage_line, out));
}
