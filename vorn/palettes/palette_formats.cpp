/*
 * Maps format names and file name endings to palette formats, and sends each format but the
 * classic one to its own reader. A command first gets a format from format_named or
 * format_of_name, then reads with read_formatted_palette, whose entries may pass through
 * take_as_6_bit_levels on their way to the sink. reading_for then tells how the values are to be
 * drawn, and must agree with whether that scaling took place. A fault found by a reader comes back
 * as data, and report_format_fault makes its one line of text.
 */
#include "palette_formats.h"

#include <algorithm>
#include <iterator>

#include "byte_formats.h"
#include "messages.h"
#include "png_format.h"
#include "text_formats.h"

namespace {

// What a format is called and the name's end that picks it without --from (none for the formats
// that no name's end picks).
struct format_form {
  palette_format format;
  std::string_view name;
  std::string_view ending;
};

// Both lookups walk this table and take the first match; no name and no ending is there twice, so
// the order of the rows does not matter.
constexpr format_form format_forms[] = {
    {palette_format::classic, "classic", ""}, {palette_format::gpl, "gpl", ".gpl"},
    {palette_format::jasc, "jasc", ""},       {palette_format::act, "act", ".act"},
    {palette_format::hex, "hex", ".hex"},     {palette_format::png, "png", ".png"},
    {palette_format::raw, "raw", ""},
};

// Indexed by a fault's `value`: 0 is red, 1 green, 2 blue.
constexpr const char* value_names[entry_values] = {"red", "green", "blue"};

// Adds `fault`'s text to `line`.
void add_fault_text(message_line& line, const format_fault& fault) {
  // Looked up before the kind is known, though only the faults about a single value print it, so
  // `fault.value` must be 0 to 2 for every kind.
  const char* const value = value_names[fault.value];
  // There is no default case, so a compiler that warns of unhandled enumerators can point out a
  // new kind without a text.
  switch (fault.kind) {
    case format_fault_kind::none:
      break;
    case format_fault_kind::no_gimp_header:
      add_text(line, "a GIMP palette starts with the line \"GIMP Palette\"");
      break;
    case format_fault_kind::no_jasc_header:
      add_text(line, "a JASC palette starts with the lines \"JASC-PAL\" and \"0100\"");
      break;
    case format_fault_kind::no_jasc_count:
      add_text(line, "the third line of a JASC palette counts its colours, and \"");
      // The field is text from the palette, so it goes through add_name, which writes a control
      // byte as an escape: 1B comes out as \x1b.
      add_name(line, fault.field);
      add_text(line, "\" is no count");
      break;
    case format_fault_kind::jasc_too_few:
    case format_fault_kind::jasc_too_many:
      add_text(line, "line 3 counts ");
      add_number(line, fault.counted);
      add_text(line, fault.kind == format_fault_kind::jasc_too_few
                         ? " colours, and the palette ends after "
                         : " colours, and the palette holds more; ");
      if (fault.kind == format_fault_kind::jasc_too_few) {
        add_number(line, fault.count);
      } else {
        add_text(line, "the count must match the entries");
      }
      break;
    case format_fault_kind::no_value:
      add_text(line, "the entry has no ");
      add_text(line, value);
      add_text(line, " value: an entry is red, green and blue, from 0 to 255");
      break;
    case format_fault_kind::not_a_number:
    case format_fault_kind::over_255:
      add_text(line, "the ");
      add_text(line, value);
      add_text(line, " value \"");
      add_name(line, fault.field);
      add_text(line, fault.kind == format_fault_kind::over_255 ? "\" is over 255"
                                                               : "\" is no decimal number");
      break;
    case format_fault_kind::extra_text:
      add_text(line, "\"");
      add_name(line, fault.field);
      add_text(line, "\" follows the blue value; a JASC entry is red, green and blue alone");
      break;
    case format_fault_kind::not_hex_colour:
      add_text(line, "\"");
      add_name(line, fault.field);
      add_text(line, "\" is no colour of six hex digits (RRGGBB, with or without a leading #)");
      break;
    case format_fault_kind::act_size:
      add_text(line,
               "an Adobe colour table is 768 bytes, or 772 with its count of colours, and "
               "this file is ");
      add_number(line, fault.count);
      add_text(line, " bytes");
      break;
    case format_fault_kind::act_count:
      add_text(line, "the colour table counts ");
      add_number(line, fault.count);
      add_text(line, " colours, and it holds 256");
      break;
    case format_fault_kind::png_signature:
      add_text(line, "is no PNG file: it does not start with the PNG signature");
      break;
    case format_fault_kind::png_truncated:
      add_text(line, "the PNG file ends before its IEND chunk: it is cut short");
      break;
    case format_fault_kind::png_crc:
      add_text(line, "the PNG file's ");
      add_name(line, fault.field);
      add_text(line, " chunk fails its CRC check: the file is damaged");
      break;
    case format_fault_kind::png_no_header:
      add_text(line, "the PNG file does not start with an IHDR chunk of 13 bytes");
      break;
    case format_fault_kind::png_not_indexed:
      add_text(line, "the PNG image is of colour type ");
      add_number(line, fault.count);
      add_text(line, ", not indexed-colour (3): it has no palette to read");
      break;
    case format_fault_kind::png_no_palette:
      add_text(line, "the indexed-colour PNG image has no PLTE chunk");
      break;
    case format_fault_kind::png_palette_size:
      add_text(line, "the PNG file's PLTE chunk of ");
      add_number(line, fault.count);
      add_text(line, " bytes holds no whole number of 1 to 256 colours");
      break;
    case format_fault_kind::raw_size:
      add_text(line, "a raw palette is red, green and blue bytes, and this file's ");
      add_number(line, fault.count);
      add_text(line, " bytes are no multiple of 3");
      break;
  }
}

}  // namespace

// The name must match exactly, case included, so "GPL" is refused. On false, *format keeps the
// value it had.
bool format_named(std::string_view name, palette_format* format) {
  const auto* const found =
      std::find_if(std::begin(format_forms), std::end(format_forms),
                   [name](const format_form& form) { return form.name == name; });
  if (found == std::end(format_forms)) {
    return false;
  }
  *format = found->format;
  return true;
}

palette_format format_of_name(const char* path) {
  const std::string_view name = path;
  for (const format_form& form : format_forms) {
    // The name must be longer than the ending, so a file called just ".gpl" is classic. Formats
    // without an ending are passed over first, since every name ends with an empty string. Case
    // counts: "sky.GPL" is classic too.
    if (!form.ending.empty() && name.size() > form.ending.size() && name.ends_with(form.ending)) {
      return form.format;
    }
  }
  return palette_format::classic;
}

bool holds_8_bit_colours(palette_format format) {
  return format != palette_format::classic && format != palette_format::raw;
}

// Only one of the two arguments decides. For classic and raw palettes it is the range, and
// `six_bit_levels` is ignored; for the others it is the flag, and the range is ignored, so a dark
// 8-bit palette with no value over 63 is not taken for a 6-bit one.
level_reading reading_for(const palette_form& form, const palette_range& range) {
  if (!holds_8_bit_colours(form.format)) {
    return reading_of(range);
  }
  // With the flag set, the entries have already been scaled to 0 to 63 on their way in, so they
  // must be read as 6-bit levels here.
  return form.six_bit_levels ? level_reading::six_bit : level_reading::eight_bit;
}

// Scales a copy, as the entry is the caller's and const; the index stays. 255 becomes 63, and 128
// becomes 32 (31.6 rounded). The sink at `context` must live until the reading ends.
void take_as_6_bit_levels(void* context, const palette_entry& entry) {
  const auto& next = *static_cast<const entry_sink*>(context);
  palette_entry levels = entry;
  for (std::int16_t& value : levels.values) {
    value = six_bit_level_of(value);
  }
  next.take(next.context, levels);
}

format_result read_formatted_palette(palette_format format, palette_buffers& buffers,
                                     byte_source input, entry_sink entries) {
  // `bytes` and the `lines` below both use the same input block, so a format must read through one
  // of them only.
  byte_input bytes = input_from(input, buffers.input, sizeof buffers.input);
  switch (format) {
    // The classic format has no reader here: it drops to the empty result at the end, and no entry
    // is handed on. Callers send it to read_palette_entries instead.
    case palette_format::classic:
      break;
    case palette_format::gpl:
    case palette_format::jasc:
    case palette_format::hex: {
      line_input lines;
      start_lines(lines, input, buffers.input, sizeof buffers.input);
      // Hex is what remains once gpl and jasc are ruled out; another line format added to these
      // cases needs its own test here, or it would be read as hex.
      return format == palette_format::gpl    ? read_gimp_palette(lines, entries)
             : format == palette_format::jasc ? read_jasc_palette(lines, entries)
                                              : read_hex_palette(lines, entries);
    }
    case palette_format::act:
      return read_adobe_colour_table(bytes, entries);
    case palette_format::png:
      return read_png_palette(bytes, entries);
    case palette_format::raw:
      return read_raw_palette(bytes, entries);
  }
  return {};
}

void report_format_fault(std::FILE* messages, const char* input, const format_fault& fault) {
  message_line& line = new_line();
  // Lines count from 1, so a line of 0 marks a fault of the file as a whole.
  if (fault.line != 0) {
    add_name(line, input);
    add_text(line, ":");
    add_number(line, fault.line);
    add_text(line, ": error: ");
  } else {
    add_text(line, "vorn: ");
    add_name(line, input);
    add_text(line, ": ");
  }
  add_fault_text(line, fault);
  print_line(messages, line);
}
