// The conversion engine's entry point: logical-order Windows-1256 text in, visual-order
// glyph codes of a QV font out, broken into lines and optionally justified.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "break_rule.h"
#include "justify.h"
#include "layout.h"
#include "letters.h"
#include "measure.h"
#include "shaping.h"

namespace zelvar {

/// Every intermediate result of one conversion, for tracing a result back to its cause.
struct TConversionStages {
  TCodes RawCodes;
  TCodes ShapedCodes;  // after ligatures and digit runs
  TCodesStr Glyphs;
  TParts Parts;
  TLines Lines;
};

/// Converts Text into glyph codes of Font, lines of at most Width pixels joined by CR LF.
/// With DoJustify, lines that the width limit ended are widened with kashidas. When
/// Stages is given, it receives the intermediate results. Breaks says where the width
/// may end a line.
void ConvertText(std::string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify,
                 std::string& Result, TConversionStages* Stages = nullptr,
                 TBreakRule Breaks = TBreakRule::BetweenRuns);

}  // namespace zelvar
