// The converter with its non-digit marker chosen by the caller, so that tests and fuzz targets run
// every marker this build has through the same conversion. convert_palette uses mark_non_digits.
#pragma once

#include "byte_classes.h"
#include "palette.h"

conversion_result convert_palette_marking_with(palette_buffers& buffers, byte_source input,
                                               byte_sink output, non_digit_marker mark);
