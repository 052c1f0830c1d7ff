/*
 * Checks the exact bytes of escaped names, finished reports and an overlong line. Names are
 * compared straight from the line's buffer, while reports and the cut line are printed to a
 * captured stream and read back, so their line end is checked too.
 */
#include "messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tool_run.h"

namespace {

// The line is static and keeps its contents between calls, so it is cleared first. The result is
// taken by length because the buffer has no terminating zero.
std::string shown(const char* name) {
  static message_line line;
  clear(line);
  add_name(line, name);
  return std::string(line.text, line.length);
}

// No byte of a name can end the line, start another or drive a terminal; what prints is kept.
TEST(AddName, EscapesWhatCouldForgeALine) {
  // A \x escape in C++ takes in every hex digit after it, so the character following each one here
  // is none, such as the z after \xa8; a hex digit there would change the name.
  const struct {
    const char* name;
    const char* shown;
    const char* why;
  } cases[] = {
      {"palettes/sky.pal", "palettes/sky.pal", "plain ASCII"},
      {"a b\\c.pal", "a b\\c.pal", "a space and a backslash print"},
      {"sky\n.pal", "sky\\n.pal", "a line feed"},
      {"sky\r.pal", "sky\\r.pal", "a carriage return"},
      {"sky\t.pal", "sky\\t.pal", "a tab"},
      {"\x1b[31mred", "\\x1b[31mred", "a terminal's escape"},
      {"\x01\x7f", "\\x01\\x7f", "other controls and DEL"},
      {"\xe2\x82\xac.c", "\xe2\x82\xac.c", "the euro sign, valid UTF-8"},
      {"\xce\xb1\xce\xb2.pal", "\xce\xb1\xce\xb2.pal", "Greek"},
      {"\xe8\xaa\xbf.pal", "\xe8\xaa\xbf.pal", "CJK"},
      {"\xf0\x9f\x8e\xa8", "\xf0\x9f\x8e\xa8", "four bytes"},
      {"\x80.pal", "\\x80.pal", "CP1252's euro byte, no UTF-8"},
      {"\xe2\x82.c", "\\xe2\\x82.c", "a sequence cut short"},
      {"\xc0\xaf", "\\xc0\\xaf", "an overlong slash"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "a surrogate"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "past U+10FFFF"},
      {"\xc2\x85x", "\\u0085x", "a C1 next-line control"},
      {"a\xe2\x80\xa8z", "a\\u2028z", "the line separator"},
      {"\xe2\x80\xaegnp.c", "\\u202egnp.c", "a right-to-left override"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(c.name), c.shown) << c.why;
  }
}

// Each report is one line in the form its reader expects.
TEST(Report, GoldenLines) {
  // The expected lines call strerror themselves because its words differ between systems. The
  // largest 64-bit line number fills all 20 digits add_number has room for.
  const struct {
    void (*print)(std::FILE*);
    std::string line;
  } cases[] = {
      {[](std::FILE* out) { report_failure(out, "open", "sky\n.pal", ENOENT); },
       std::string("vorn: cannot open sky\\n.pal: ") + std::strerror(ENOENT) + "\n"},
      {[](std::FILE* out) { report_rename_failure(out, "gen/o.c.vorn-12-0", "gen/o.c", EACCES); },
       std::string("vorn: cannot rename gen/o.c.vorn-12-0 to gen/o.c: ") + std::strerror(EACCES) +
           "\n"},
      {[](std::FILE* out) { report_problem(out, "a\x1b.pal", "changed"); },
       "vorn: a\\x1b.pal: changed\n"},
      {[](std::FILE* out) { report_at_line(out, "palettes/sky.pal", 2, "warning", "text"); },
       "palettes/sky.pal:2: warning: text\n"},
      {[](std::FILE* out) { report_at_line(out, "s\n.pal", 18446744073709551615u, "error", "t"); },
       "s\\n.pal:18446744073709551615: error: t\n"},
  };
  for (const auto& c : cases) {
    test_support::captured_stream out;
    c.print(out.get());
    EXPECT_EQ(out.text(), c.line);
  }
}

// A line longer than the room for it is cut, never past its end, and still ends the line.
TEST(MessageLine, ALineTooLongIsCutAndEnded) {
  static message_line line;
  clear(line);
  // Each of the 40000 line feeds is shown as two bytes, so the name needs 80000 and is cut at
  // 39996; with the mark and the line end the text comes to 40000 bytes, exactly the capacity.
  const std::string name(message_line::capacity, '\n');
  add_name(line, name.c_str());
  test_support::captured_stream out;
  print_line(out.get(), line);
  const std::string text = out.text();
  EXPECT_LE(text.size(), message_line::capacity);
  EXPECT_TRUE(text.ends_with("...\n")) << text.substr(text.size() - 10);
  // A line feed found earlier would mean that one from the name got through unescaped.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
}

}  // namespace
