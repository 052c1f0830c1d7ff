// Palettes and the lists they convert to, each with why it matters: the table that every
// converter of the project is checked against.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace test_support {

// The full output for the given entry lines (each without its CR LF).
inline std::string palette_list(std::initializer_list<std::string_view> entries) {
  // With no entries the result is "{\r\n}\r\n", which is what an empty input must give.
  std::string list = "{\r\n";
  for (const std::string_view entry : entries) {
    // Entries are copied as they stand, so callers write the leading space and the closing comma
    // themselves, as in " 1, 2, 3,".
    list += entry;
    list += "\r\n";
  }
  return list + "}\r\n";
}

// The rows of the table fill the members by position, so their order matters.
struct conversion_case {
  // A std::string carries its length, so an input may hold a NUL byte. That row passes the length
  // 6, since the literal alone would end at the NUL.
  std::string input;
  // The whole output, braces included: for the input "7" it is "{\r\n 0, 0, 7,\r\n}\r\n".
  std::string expected;
  const char* why;
};

// Places a number across the 255-byte limit of a line. "1 2 " is 4 bytes, so 246 spaces and
// "12345" make exactly 255; with 247 the last digit falls off and 1234 is left.
inline std::string pad_spaces(std::size_t count) { return std::string(count, ' '); }
// Places a separator at the limit. After "5 ", 251 zeros and "8" make 254 bytes, so the space is
// byte 255 and the third field is empty. With 252 zeros the "7" is byte 255 and the space is lost,
// which leaves two fields.
inline std::string zeros(std::size_t count) { return std::string(count, '0'); }

// The first two fields each end at a space and the third takes the rest, so "7" without a space is
// a third field. Values keep their low 16 bits as signed: 70000 - 65536 gives 4464, and 40000 -
// 65536 gives -25536. Numbers outside 32 bits become 0 instead. Literals are split after "\x1a"
// and "\xBF" because a hex escape would swallow the digits that follow. The table is const rather
// than constexpr, since its long strings are built at run time.
inline const conversion_case conversion_cases[] = {
    {"", palette_list({}), "empty file: just the braces"},
    {"255 128 0", palette_list({" 255, 128, 0,"}), "last line needs no line end"},
    {"255 128 0\r\n", palette_list({" 255, 128, 0,"}), "final line end adds no entry"},
    {"1 2 3\r\n4 5 6\r\n", palette_list({" 1, 2, 3,", " 4, 5, 6,"}), "two lines"},
    {"\r\n", palette_list({" 0, 0, 0,"}), "blank line is 0, 0, 0"},
    {"1 2 3\r\n\r\n", palette_list({" 1, 2, 3,", " 0, 0, 0,"}), "empty line before the end"},
    {"1 2 3\r", palette_list({" 1, 2, 3,"}), "CR alone ends a line"},
    {"1 2 3\r\r\n", palette_list({" 1, 2, 3,", " 0, 0, 0,"}), "CR CR LF: an empty second line"},
    {"1 2 3\r\n\n", palette_list({" 1, 2, 3,", " 0, 0, 0,"}), "second LF is a line's text"},
    {"1 2 3\r\n\n4 5 6", palette_list({" 1, 2, 3,", " 0, 5, 6,"}), "lone LF is an ordinary byte"},
    {"1 2 3\n4 5 6\n7 8 9\n", palette_list({" 1, 2, 0,"}), "LF line ends read as one line"},
    {"7", palette_list({" 0, 0, 7,"}), "one number is the third field"},
    {"1 2", palette_list({" 1, 0, 2,"}), "two numbers: second field empty"},
    {"1 2 3 ", palette_list({" 1, 2, 0,"}), "trailing space spoils the third field"},
    {"1  2 3", palette_list({" 1, 0, 0,"}), "two spaces: second field empty"},
    {"1 2  3", palette_list({" 1, 2, 3,"}), "third field's leading space is skipped"},
    {"1 2 3 4", palette_list({" 1, 2, 0,"}), "four numbers: third field is \"3 4\""},
    {" 1 2", palette_list({" 0, 1, 2,"}), "leading space: first field empty"},
    {"1\t2 3", palette_list({" 0, 0, 3,"}), "tab is no separator"},
    {"$FF $ff -$10", palette_list({" 255, 255, -16,"}), "hex fields"},
    {"+7 -0 007", palette_list({" 7, 0, 7,"}), "signs and leading zeros"},
    {"1.5 1e3 0x10", palette_list({" 0, 0, 0,"}), "invalid numbers become 0"},
    {"12/ 34 56", palette_list({" 0, 34, 56,"}), "'/' ends no number"},
    {"12 :34 56", palette_list({" 12, 0, 56,"}), "':' starts no number"},
    {"32767 32768 -32768", palette_list({" 32767, -32768, -32768,"}), "16-bit edges"},
    {"-32769 65535 65536", palette_list({" 32767, -1, 0,"}), "past 16 bits wraps"},
    {"70000 40000 -1", palette_list({" 4464, -25536, -1,"}), "low 16 bits kept"},
    {"$FFFF $8000 $7FFFFFFF", palette_list({" -1, -32768, -1,"}), "hex narrowed"},
    {"$100000000 $10000 $18000", palette_list({" 0, 0, -32768,"}), "hex past 32 bits is 0"},
    {"2147483648 -2147483648 -2147483649", palette_list({" 0, 0, 0,"}), "32-bit edges"},
    {std::string("1\0 2 3", 6), palette_list({" 0, 2, 3,"}), "NUL is an ordinary byte"},
    {"\xff\xfe 2 3\x80", palette_list({" 0, 2, 0,"}), "high bytes are ordinary bytes"},
    {"1 2 3\r\n4 5 6\x1a"
     "7 8 9\r\n",
     palette_list({" 1, 2, 3,", " 4, 5, 6,"}), "0x1A ends the input mid-line"},
    {"\x1a"
     "1 2 3",
     palette_list({}), "0x1A first: no entries"},
    {"1 2 3\r\x1a\r\n", palette_list({" 1, 2, 3,"}), "0x1A after a line end"},
    {"1 2 3\r\n\x1a", palette_list({" 1, 2, 3,"}), "0x1A at the end"},
    {"1 2 " + pad_spaces(246) + "12345", palette_list({" 1, 2, 12345,"}), "255 bytes: all used"},
    {"1 2 " + pad_spaces(247) + "12345", palette_list({" 1, 2, 1234,"}), "256 bytes: last cut"},
    {"1 2 " + pad_spaces(248) + "12345\r\n4 5 6", palette_list({" 1, 2, 123,", " 4, 5, 6,"}),
     "cut inside a number, rest of line skipped"},
    {"5 " + zeros(251) + "8 9", palette_list({" 5, 8, 0,"}), "cut right after a separator"},
    {"5 " + zeros(252) + "7 9", palette_list({" 5, 0, 7,"}), "cut right before a separator"},
    {"1 2 3" + std::string(300000, 'x') + "\r\n4 5 6", palette_list({" 1, 2, 0,", " 4, 5, 6,"}),
     "a line far longer than a block"},
    {"1 2 3" + std::string(1000, 'x') + "\x1a\r\n4 5 6", palette_list({" 1, 2, 0,"}),
     "0x1A in the skipped rest of a line"},
    {"\xEF\xBB\xBF"
     "1 2 3\r\n",
     palette_list({" 0, 2, 3,"}), "a byte order mark spoils 1"},
};

}  // namespace test_support
