#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

vorn_call parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vorn");
  return parse_vorn_call(static_cast<int>(arguments.size()), arguments.data());
}

std::string shown(const char* text) { return text != nullptr ? text : "(none)"; }

TEST(ParseVornCall, Table) {
  const struct {
    std::vector<const char*> arguments;
    vorn_job job;
    const char* input;
    const char* output;
    bool hidden;
    const char* why;
    const char* default_epoch = nullptr;
  } cases[] = {
      {{"palette", "sky.pal", "sky.c"}, vorn_job::palette, "sky.pal", "sky.c", false, "a palette"},
      {{"palette", "--", "-sky.pal", "-sky.c"},
       vorn_job::palette,
       "-sky.pal",
       "-sky.c",
       false,
       "paths after -- may start with -"},
      {{"stamp", "build.c"}, vorn_job::stamp, nullptr, "build.c", false, "a stamp"},
      {{"stamp", "--hidden", "gen/lib.c"}, vorn_job::stamp, nullptr, "gen/lib.c", true, "hidden"},
      {{"stamp", "gen/lib.c", "--hidden"},
       vorn_job::stamp,
       nullptr,
       "gen/lib.c",
       true,
       "an option after the path"},
      {{"stamp", "--", "--hidden"},
       vorn_job::stamp,
       nullptr,
       "--hidden",
       false,
       "a path named --hidden"},
      {{}, vorn_job::wrong_call, nullptr, nullptr, false, "no subcommand"},
      {{"palettes", "a", "b"}, vorn_job::wrong_call, nullptr, nullptr, false, "unknown subcommand"},
      {{"Palette", "a", "b"}, vorn_job::wrong_call, nullptr, nullptr, false, "spelled otherwise"},
      {{"palette"}, vorn_job::wrong_call, nullptr, nullptr, false, "no paths"},
      {{"palette", "a"}, vorn_job::wrong_call, nullptr, nullptr, false, "one path too few"},
      {{"palette", "a", "b", "c"}, vorn_job::wrong_call, nullptr, nullptr, false, "one too many"},
      {{"palette", "--hidden", "a", "b"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "--hidden is the stamp's"},
      {{"palette", "a", ""}, vorn_job::wrong_call, nullptr, nullptr, false, "an empty path"},
      {{"stamp"}, vorn_job::wrong_call, nullptr, nullptr, false, "a stamp with no path"},
      {{"stamp", "a", "b"}, vorn_job::wrong_call, nullptr, nullptr, false, "a stamp, two paths"},
      {{"stamp", "--hidden"}, vorn_job::wrong_call, nullptr, nullptr, false, "an option only"},
      {{"stamp", "--hide", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "an unknown option"},
      {{"stamp", "-", "a"}, vorn_job::wrong_call, nullptr, nullptr, false, "- is no path here"},
      {{"stamp", "-h", "a"},
       vorn_job::wrong_call,
       nullptr,
       nullptr,
       false,
       "help is answered only as the first argument"},
  };
  for (const auto& c : cases) {
    const vorn_call call = parse(c.arguments);
    EXPECT_EQ(call.job, c.job) << c.why;
    EXPECT_EQ(shown(call.input), shown(c.input)) << c.why;
    EXPECT_EQ(shown(call.output), shown(c.output)) << c.why;
    EXPECT_EQ(call.hidden, c.hidden) << c.why;
    EXPECT_EQ(shown(call.default_epoch), shown(c.default_epoch)) << c.why;
  }
}

}  // namespace
