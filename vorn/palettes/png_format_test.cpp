// The PNG reader: the CRC against known values, and PNG files made here chunk by chunk, sound and
// damaged in each way, in one table. Files from a real encoder are read in main_test.cpp.
#include "png_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_reads.h"

namespace {

using namespace test_support;
using kind = format_fault_kind;

// Holds no zero byte, so building it from a plain literal keeps all eight bytes.
const std::string signature = "\x89PNG\r\n\x1a\n";

std::string big_endian(std::uint32_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) {
    // The highest byte goes first: 13 becomes 00 00 00 0d.
    bytes += static_cast<char>(value >> shift & 0xFF);
  }
  return bytes;
}

// A chunk of `type` holding `data`, with its CRC.
std::string chunk(const std::string& type, const std::string& data) {
  // The CRC covers the type and data but not the length. It comes from the same crc32_of that the
  // reader uses, so only the fixed values in TheCrcIsPngs can show that function itself to be
  // right.
  const std::string body = type + data;
  return big_endian(static_cast<std::uint32_t>(data.size())) + body +
         big_endian(crc32_of(0, body.data(), body.size()));
}

std::string header(int colour_type, int depth = 8) {
  // Width and height of 4 and the depth fill nine bytes, which puts the colour type at offset 9;
  // three zeros bring the data to the 13 bytes the reader demands.
  return chunk("IHDR", big_endian(4) + big_endian(4) + static_cast<char>(depth) +
                           static_cast<char>(colour_type) + std::string(3, '\0'));
}

// The size is given because the data holds zero bytes; without it the string would end after its
// first byte.
const std::string palette_data = std::string("\xff\x00\x00\x00\x80\xff\x01\x02\x03", 9);
// Long enough to pass the 768 bytes a png_chunk holds and one skip piece of 4096, so read_chunk's
// loop runs twice. The content is no real compressed data, which does not matter, as the reader
// only takes its CRC.
const std::string image_data = chunk("IDAT", std::string(5000, 'z'));
const std::string end = chunk("IEND", "");

std::string with_byte_flipped(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 1);
  return bytes;
}

// Built from the constants above, which must stay defined before it. IHDR starts at byte 8, PLTE
// at 33, tRNS at 54, IDAT at 67 and IEND at 5079, of 5091 bytes in all; the offsets in the tests
// rest on this layout.
const std::string sound =
    signature + header(3) + chunk("PLTE", palette_data) + chunk("tRNS", "\x80") + image_data + end;

TEST(PngFormat, TheCrcIsPngs) {
  // The check value of CRC-32, and the CRC that every PNG's IEND chunk ends with.
  EXPECT_EQ(crc32_of(0, "123456789", 9), 0xCBF43926U);
  EXPECT_EQ(crc32_of(0, "IEND", 4), 0xAE426082U);
  // With no bytes the two inversions cancel out.
  EXPECT_EQ(crc32_of(0, "", 0), 0U);
  EXPECT_EQ(crc32_of(crc32_of(0, "1234", 4), "56789", 5), 0xCBF43926U) << "taken on in pieces";
}

TEST(PngFormat, ReadsThePaletteOfASoundFileOrRefusesItWhole) {
  // The damaged cases aim at data, not at lengths or types: 8 + 25 + 8 + 4 is the fifth byte of
  // PLTE's data, and 20 is the first byte of IHDR's height. The 771-byte palette is a multiple of
  // three, so only the upper limit can refuse it.
  const struct {
    std::string input;
    std::vector<std::string> entries;
    kind fault;
    // The type of the chunk whose CRC is wrong; empty for the other kinds.
    std::string field;
    // The colour type for png_not_indexed and PLTE's length for png_palette_size, else 0.
    std::uint64_t count;
    const char* why;
  } cases[] = {
      {sound, {"255 0 0", "0 128 255", "1 2 3"}, kind::none, "", 0, "an indexed image"},
      {signature + header(3) + chunk("PLTE", std::string(768, '\x07')) + image_data + end,
       std::vector<std::string>(256, "7 7 7"), kind::none, "", 0, "256 entries"},
      {signature + header(3, 1) + chunk("PLTE", palette_data.substr(0, 6)) + image_data + end,
       {"255 0 0", "0 128 255"},
       kind::none,
       "",
       0,
       "bit depth 1"},
      {sound + "trailing",
       {"255 0 0", "0 128 255", "1 2 3"},
       kind::none,
       "",
       0,
       "bytes after IEND are passed over"},
      {with_byte_flipped(sound, sound.size() - 1),
       {},
       kind::png_crc,
       "IEND",
       0,
       "IEND's CRC is checked too"},
      {with_byte_flipped(sound, 8 + 25 + 8 + 4), {}, kind::png_crc, "PLTE", 0, "a damaged palette"},
      {with_byte_flipped(sound, sound.size() - 12 - 100),
       {},
       kind::png_crc,
       "IDAT",
       0,
       "damaged image data"},
      {with_byte_flipped(sound, 20), {}, kind::png_crc, "IHDR", 0, "a damaged header"},
      {sound.substr(0, sound.size() - 12), {}, kind::png_truncated, "", 0, "no IEND"},
      {sound.substr(0, sound.size() - 2000), {}, kind::png_truncated, "", 0, "cut inside a chunk"},
      {signature, {}, kind::png_truncated, "", 0, "the signature alone"},
      {"GIF89a", {}, kind::png_signature, "", 0, "no PNG"},
      {"", {}, kind::png_signature, "", 0, "empty"},
      {signature + chunk("PLTE", palette_data) + header(3) + end,
       {},
       kind::png_no_header,
       "",
       0,
       "PLTE before IHDR"},
      {signature + header(2) + chunk("PLTE", palette_data) + image_data + end,
       {},
       kind::png_not_indexed,
       "",
       2,
       "truecolour with a suggested palette"},
      {signature + header(0) + image_data + end, {}, kind::png_not_indexed, "", 0, "greyscale"},
      {signature + header(6) + image_data + end,
       {},
       kind::png_not_indexed,
       "",
       6,
       "truecolour with alpha"},
      {signature + header(3) + image_data + end,
       {},
       kind::png_no_palette,
       "",
       0,
       "indexed with no PLTE"},
      {signature + header(3) + chunk("PLTE", "ab") + image_data + end,
       {},
       kind::png_palette_size,
       "",
       2,
       "a palette of no whole entry"},
      {signature + header(3) + chunk("PLTE", std::string(771, 'a')) + image_data + end,
       {},
       kind::png_palette_size,
       "",
       771,
       "257 entries"},
  };
  for (const auto& c : cases) {
    // The outcome must be the same for both chunk sizes.
    for (const std::size_t chunk_size : {never, std::size_t{1}}) {
      const format_read read = read_with<byte_input>(read_png_palette, c.input, chunk_size, 1000);
      // Holds for the truncated inputs too: input that ends early is a fault, not a read error.
      EXPECT_EQ(read.result.error, 0) << c.why;
      // Compared for refused files as well, where a damaged IEND must leave the list empty though
      // PLTE was read long before.
      EXPECT_EQ(read.entries, c.entries) << c.why;
      EXPECT_EQ(read.result.fault.kind, c.fault) << c.why;
      EXPECT_EQ(std::string(read.result.fault.field), c.field) << c.why;
      EXPECT_EQ(read.result.fault.count, c.count) << c.why;
    }
  }
}

TEST(PngFormat, AFailedReadIsTheReadersResult) {
  memory_source source{sound, 100};
  // Byte 2000 of `sound` lies in IDAT's data, past the palette, so entries handed on too early
  // would show up in the last check.
  source.fail_at = 2000;
  static char block[256];
  byte_input input = input_from(source_of(source), block, sizeof block);
  std::vector<std::string> entries;
  const format_result result = read_png_palette(input, {take_entry_text, &entries});
  EXPECT_NE(result.error, 0);
  // A read error comes back with no fault beside it, so the failure is not mistaken for a
  // truncated file.
  EXPECT_EQ(result.fault.kind, kind::none);
  EXPECT_TRUE(entries.empty());
}

}  // namespace
