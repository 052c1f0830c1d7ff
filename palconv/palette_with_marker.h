// The converter with its non-digit marker chosen by the caller, so that tests and fuzz targets run
// every marker this build has through the same conversion. convert_palette uses mark_non_digits.
#pragma once

#include "non_digit_mask.h"
#include "palette.h"

// convert_palette, with each block's non-digits marked by `mark`.
conversion_result convert_palette_with_marker(palette_buffers& buffers, byte_source input,
                                              byte_sink output, non_digit_marker mark);
