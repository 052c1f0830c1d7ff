// End-to-end: the built palconv, run in a fresh directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "memory_io.h"
#include "palette.h"
#include "palette_samples.h"
#include "tool_run.h"

namespace {

using namespace test_support;

namespace fs = std::filesystem;

const std::string palconv = TOOL_PATH;

// Values wrap to 16 bits: 70000 - 65536 is 4464, and $FFFF, which is 65535, comes out as -1. $40
// is hexadecimal for 64, and the 0x1A byte ends the palette without adding an entry.
const std::string sample_palette = "0 0 0\r\n255 128 $40\r\n-1 70000 $FFFF\r\n\x1a";
const std::string sample_list = "{\r\n 0, 0, 0,\r\n 255, 128, 64,\r\n -1, 4464, -1,\r\n}\r\n";

// The first LF must also be the last byte. Empty text needs its own test: size() - 1 would wrap
// round to npos, which is also what find returns when there is no LF.
bool is_one_line(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(Palconv, ConvertsThePalette) {
  const scratch_dir dir;
  write_file(dir.file("o.pal"), sample_palette);
  write_file(dir.file("o.c"), std::string(10000, 'x'));  // replaced as a whole
  const tool_result result = run_tool(dir, palconv);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(dir.file("o.c")), sample_list);
  EXPECT_EQ(read_file(dir.file("o.pal")), sample_palette);
}

// The option handling is tested on its own; here the built tool answers, touching no file, and a
// run with other arguments converts as usual.
TEST(Palconv, AnswersItsOptionsAndIgnoresOtherArguments) {
  const std::string unchanged = "previous contents\n";
  // `out` is only the start of the expected output, as the help goes on after its first line;
  // `list` is what o.c must hold afterwards. In the last case "--help" stands third and is ignored
  // like the names before it.
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    std::string list;
  } cases[] = {
      {{"--help"}, "usage: palconv [--help | --version]\n", unchanged},
      {{"--version"}, "palconv " VORN_VERSION "\n", unchanged},
      {{"other.pal", "other.c", "--help"}, "", sample_list},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), sample_palette);
    write_file(dir.file("o.c"), unchanged);
    write_file(dir.file("other.pal"), "9 9 9\r\n");
    const tool_result result = run_tool(dir, palconv, {}, c.arguments);
    EXPECT_EQ(result.exit_status, 0) << c.arguments[0];
    EXPECT_EQ(result.out.substr(0, with_platform_line_ends(c.out).size()),
              with_platform_line_ends(c.out))
        << c.arguments[0];
    EXPECT_EQ(result.err, "") << c.arguments[0];
    EXPECT_EQ(read_file(dir.file("o.c")), c.list) << c.arguments[0];
    EXPECT_FALSE(fs::exists(dir.file("other.c")));
  }
  // With no o.pal here, a conversion would fail and still leave an empty o.c, so an empty
  // directory shows that none was begun.
  const scratch_dir dir;
  EXPECT_NE(run_tool(dir, palconv, {}, {"--help"}).out.find("man palconv"), std::string::npos)
      << "points to the manual";
  EXPECT_TRUE(fs::is_empty(dir.work())) << "no o.c made";
}

// o.c as another name of o.pal: creating o.c would empty the palette before it is read.
TEST(Palconv, RefusesAnOutputThatIsThePaletteItself) {
  struct {
    const char* kind;
    // Lambdas without captures convert to this function pointer. The std::filesystem calls that
    // take an error code report a refusal through it, so one kind of link can be skipped and the
    // other still tested.
    void (*link)(const fs::path& target, const fs::path& link, std::error_code& error);
  } const cases[] = {
      {"symbolic link",
       [](const fs::path& target, const fs::path& link, std::error_code& error) {
         // A relative symbolic link is resolved from the directory it lies in, so the bare file
         // name is enough.
         fs::create_symlink(target.filename(), link, error);
       }},
      {"hard link", [](const fs::path& target, const fs::path& link,
                       std::error_code& error) { fs::create_hard_link(target, link, error); }},
  };
  // Counts the cases that really ran, so that a system without links ends as skipped, not as
  // passed with nothing checked.
  int links_made = 0;
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), sample_palette);
    std::error_code error;
    c.link(dir.file("o.pal"), dir.file("o.c"), error);
    if (error) {
      std::cout << "skipped: this system cannot make a " << c.kind << ": " << error.message()
                << '\n';
      continue;
    }
    ++links_made;
    const tool_result result = run_tool(dir, palconv);
    EXPECT_EQ(result.exit_status, 1) << c.kind;
    EXPECT_EQ(result.out, "") << c.kind;
    EXPECT_EQ(result.err,
              with_platform_line_ends("palconv: o.c: is the same file as o.pal; left unchanged\n"))
        << c.kind;
    EXPECT_EQ(read_file(dir.file("o.pal")), sample_palette) << c.kind;
  }
  if (links_made == 0) {
    GTEST_SKIP() << "this system can make neither kind of link";
  }
}

TEST(Palconv, WarnsOfPalettesThatReadWrongly) {
  const std::string lf_warning =
      "palconv: o.pal: warning: line 1 has an LF that follows no CR; lines end at CR, so what "
      "follows the LF reads as part of line 1\n";
  const std::string bom_warning =
      "palconv: o.pal: warning: it starts with a UTF-8 byte order mark (EF BB BF), which makes the "
      "first value 0\n";
  struct {
    // In the table the byte order mark is a literal of its own: a hex escape takes in all hex
    // digits that follow, so "\xBF1" would be read as one escape too large for a char.
    std::string palette;
    // With LF line ends alone the whole text is one line, so "1 2 3\n4 5 6\n7 8 9\n" gives a
    // single entry, whose third value is 0 and not 3. In the last case the first line ends in CR
    // LF and keeps its values; only the second is spoiled.
    std::string list;
    std::string warnings;
    const char* why;
  } const cases[] = {
      {"1 2 3\n4 5 6\n7 8 9\n", "{\r\n 1, 2, 0,\r\n}\r\n", lf_warning, "LF line ends"},
      {"\xEF\xBB\xBF"
       "1 2 3\r\n",
       "{\r\n 0, 2, 3,\r\n}\r\n", bom_warning, "byte order mark"},
      {"\xEF\xBB\xBF"
       "1 2 3\n4 5 6\n",
       "{\r\n 0, 2, 0,\r\n}\r\n", bom_warning + lf_warning, "both"},
      {sample_palette, sample_list, "", "CR LF line ends: no warning"},
      {"1 2 3\n4 5 6\r\n", "{\r\n 1, 2, 0,\r\n}\r\n", lf_warning, "a CR later"},
      {"1 2 3\r\n4 5 6\n7 8 9\r\n", "{\r\n 1, 2, 3,\r\n 4, 5, 0,\r\n}\r\n",
       "palconv: o.pal: warning: line 2 has an LF that follows no CR; lines end at CR, so what "
       "follows the LF reads as part of line 2\n",
       "an LF line among CR LF lines, named by its number"},
  };
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), c.palette);
    const tool_result result = run_tool(dir, palconv);
    EXPECT_EQ(result.exit_status, 0) << c.why;
    EXPECT_EQ(result.out, "") << c.why;
    EXPECT_EQ(result.err, with_platform_line_ends(c.warnings)) << c.why;
    EXPECT_EQ(read_file(dir.file("o.c")), c.list) << c.why;
  }
}

TEST(Palconv, MissingPaletteLeavesAnEmptyList) {
  const scratch_dir dir;
  const tool_result result = run_tool(dir, palconv);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, with_platform_line_ends("palconv: o.pal: No such file or directory\n"));
  // The list is created even though the palette cannot be opened, but nothing is written to it,
  // not even the "{" line.
  ASSERT_TRUE(fs::is_regular_file(dir.file("o.c")));
  EXPECT_EQ(fs::file_size(dir.file("o.c")), 0u);
}

TEST(Palconv, UnreadablePaletteIsReported) {
  const scratch_dir dir;
  // Reading a directory as a file fails for root too, whom missing read permission on a plain file
  // would not stop.
  fs::create_directory(dir.file("o.pal"));
  const tool_result result = run_tool(dir, palconv);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err.rfind("palconv: o.pal: ", 0), 0u) << result.err;
  EXPECT_TRUE(is_one_line(result.err)) << result.err;
  // Where the system opens a directory and fails the read, the "{" line has gone out already.
  const std::string written = read_file(dir.file("o.c"));
  EXPECT_TRUE(written.empty() || written == "{\r\n") << written;
}

TEST(Palconv, UncreatableListIsReportedAndLeftAlone) {
  const scratch_dir dir;
  write_file(dir.file("o.pal"), sample_palette);
  fs::create_directory(dir.file("o.c"));
  const tool_result result = run_tool(dir, palconv);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("palconv: o.c: ", 0), 0u) << result.err;
  EXPECT_TRUE(is_one_line(result.err)) << result.err;
  EXPECT_TRUE(fs::is_directory(dir.file("o.c")));
}

TEST(Palconv, OfTwoFailuresTheFirstIsReported) {
  const scratch_dir dir;
  // Now neither file can be used: o.pal is missing, and o.c is a directory, which cannot be opened
  // for writing.
  fs::create_directory(dir.file("o.c"));
  const tool_result result = run_tool(dir, palconv);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, with_platform_line_ends("palconv: o.pal: No such file or directory\n"));
  EXPECT_TRUE(fs::is_directory(dir.file("o.c")));
}

// A palette that is warned of, so a failed run shows whether it prints warnings too: it must
// print the one line of its failure only.
const std::string warned_palette = "\xEF\xBB\xBF" + many_palette_lines(30000) + "1 2 3\n4 5 6\n";

TEST(Palconv, FullDeviceIsReportedAlone) {
#ifdef _WIN32
  GTEST_SKIP() << posix_only_fault;
#endif
  const scratch_dir dir;
  write_file(dir.file("o.pal"), warned_palette);
  // /dev/full can be opened but fails writes with ENOSPC, so the failure comes while the list is
  // being written, not when o.c is opened.
  fs::create_symlink("/dev/full", dir.file("o.c"));
  const tool_result result = run_tool(dir, palconv);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "palconv: o.c: No space left on device\n");
}

#ifndef _WIN32
// A sink that stores no bytes, only the running total after each write: writes of 100 and 50 bytes
// give 100 and 150. It returns 0, which means success, so the conversion runs to its end.
int note_write_end(void* context, const char* /*bytes*/, std::size_t size) {
  auto& ends = *static_cast<std::vector<std::size_t>*>(context);
  ends.push_back((ends.empty() ? 0 : ends.back()) + size);
  return 0;
}

// Where each write of the conversion of `palette` ends in o.c.
std::vector<std::size_t> write_ends(const std::string& palette) {
  static palette_buffers buffers;
  memory_source source{palette};
  std::vector<std::size_t> ends;
  static_cast<void>(convert_palette(buffers, source_of(source), {note_write_end, &ends}));
  return ends;
}

#endif

// A file-size limit stops the writes partway: inside a write, at the end of one (the next then
// writes nothing), inside the last. The run fails with one line and keeps what got through; only
// a limit at the list's very end lets it succeed.
TEST(Palconv, WriteFailingPartwayKeepsAPrefix) {
#ifdef _WIN32
  GTEST_SKIP() << posix_only_fault;
#else
  const std::vector<std::size_t> ends = write_ends(warned_palette);
  // With three writes or more, the end of the last write but one is a different place from the end
  // of the first.
  ASSERT_GE(ends.size(), 3u);
  const std::size_t full_size = ends.back();
  const struct {
    std::size_t limit;
    const char* why;
  } cases[] = {
      {200000, "inside the second write"},
      {ends[0], "at the end of the first write"},
      {ends[ends.size() - 2], "at the end of the last write but one"},
      {full_size - 1, "inside the last write"},
      {full_size - 20000, "well inside the last write"},
  };
  const scratch_dir unlimited;
  write_file(unlimited.file("o.pal"), warned_palette);
  ASSERT_EQ(run_tool(unlimited, palconv).exit_status, 0);
  const std::string full = read_file(unlimited.file("o.c"));
  // The limits come from a conversion inside this test, so they fit the tool only if its list has
  // the same length.
  ASSERT_EQ(full.size(), full_size);
  for (const auto& c : cases) {
    const scratch_dir dir;
    write_file(dir.file("o.pal"), warned_palette);
    const tool_result result = run_tool_with_file_size_limit(dir, palconv, {}, {}, c.limit);
    // Writing past the limit also raises SIGXFSZ, whose default action kills the process. A status
    // of 1 with the message shows that the tool got the error from the write and ended by itself.
    EXPECT_EQ(result.exit_status, 1) << c.why;
    EXPECT_EQ(result.err, "palconv: o.c: File too large\n") << c.why;
    EXPECT_EQ(read_file(dir.file("o.c")), full.substr(0, c.limit)) << c.why;
  }
  const scratch_dir dir;
  write_file(dir.file("o.pal"), warned_palette);
  // A write that ends exactly at the limit does not exceed it, so this run must succeed.
  const tool_result result = run_tool_with_file_size_limit(dir, palconv, {}, {}, full_size);
  EXPECT_EQ(result.exit_status, 0) << "a limit at the list's end";
  EXPECT_EQ(read_file(dir.file("o.c")), full);
#endif
}

TEST(Palconv, OutputCompilesAsStrictC89) {
  if (!c_compiler_available()) {
    GTEST_SKIP() << "no C compiler that this build's tests can run";
  }
  const scratch_dir dir;
  // The short lines show where missing values go: "1 2" gives 1, 0, 2 and "7" gives 0, 0, 7, the
  // last field on a line being the third value; the empty line gives three zeros. -$10 is -16, and
  // 65535 becomes -1, so each value fits a short.
  write_file(dir.file("o.pal"), "0 0 0\r\n255 $80 -$10\r\n32767 -32768 65535\r\n1 2\r\n7\r\n\r\n");
  ASSERT_EQ(run_tool(dir, palconv).exit_status, 0);
  // The list brings its own braces and main.c the declaration and the semicolon. The array takes
  // its size from the list, so a value too many or too few would show in what is printed.
  write_file(dir.file("main.c"),
             "#include <stdio.h>\n"
             "static const short palette[] =\n"
             "#include \"o.c\"\n"
             ";\n"
             "int main(void) {\n"
             "  unsigned i;\n"
             "  for (i = 0; i < sizeof palette / sizeof palette[0]; ++i) {\n"
             "    printf(\"%d \", palette[i]);\n"
             "  }\n"
             "  printf(\"\\n\");\n"
             "  return 0;\n"
             "}\n");
  const tool_result run = compile_and_run_c89(dir, {"main.c"}, "palette_client");
  EXPECT_EQ(run.exit_status, 0);
  // Six lines of three values make 18 numbers.
  EXPECT_EQ(run.out, "0 0 0 255 128 -16 32767 -32768 -1 1 0 2 0 0 7 0 0 0 \n");
}

// An answer to an option that cannot be written fails with the reason, and touches no file.
TEST(Palconv, AnAnswerThatCannotBeWrittenFails) {
#ifdef _WIN32
  GTEST_SKIP() << posix_only_fault;
#endif
  for (const char* option : {"--help", "-h", "--version"}) {
    const scratch_dir dir;
    // Standard output may be buffered, so a full device can show only at the flush; the tool must
    // notice a failure there too to exit with 1.
    const tool_result result = run_tool_writing_to(dir, palconv, "/dev/full", {option});
    EXPECT_EQ(result.exit_status, 1) << option;
    EXPECT_EQ(result.err, "palconv: standard output: No space left on device\n") << option;
    EXPECT_TRUE(fs::is_empty(dir.work())) << option;
  }
}

}  // namespace
