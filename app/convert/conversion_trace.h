// A readable account of every stage of one conversion, so that a wrong result can be
// reproduced and explained from a single command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zelvar/convert.h"

namespace zelvar {

struct TTraceSettings {
  std::int32_t Width;
  bool Justify;
  TBreakRule Breaks;
};

/// The input bytes, the codes before and after ligatures and digit runs, each glyph string
/// with its contextual form, the parts, the lines with their widths, and the result.
std::string FormatTrace(std::string_view input, const TConversionStages& stages,
                        std::string_view result, const TFont& font, TTraceSettings settings);

}  // namespace zelvar
