// The converter with its line scanner chosen by the caller, so that tests and fuzz targets run
// every scanner this build has through the same conversion. convert_palette uses
// fastest_line_scanner.
#pragma once

#include "line_scan.h"
#include "palette.h"

// convert_palette, with the fast path's lines scanned by `scan`.
conversion_result convert_palette_with_scanner(palette_buffers& buffers, byte_source input,
                                               byte_sink output, line_scanner scan);
