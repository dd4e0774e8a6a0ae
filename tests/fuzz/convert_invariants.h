// What must hold for every conversion, whatever the text: used by the fuzz target and
// by the test that replays the fuzz corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zelvar/convert.h"

namespace zelvar::fuzz {

struct TFuzzInput {
  int Font = 0;  // index into FuzzFonts()
  bool Justify = false;
  std::int32_t Width = 0;
  std::string_view Text;
  TBreakRule Breaks = TBreakRule::BetweenRuns;  // not in the bytes: every input takes both
};

inline constexpr int FuzzFontCount = 5;
inline constexpr std::int32_t MinFuzzWidth = -50;
inline constexpr std::int32_t MaxFuzzWidth = 5000;

/// Byte 0 picks the font (low bits) and justification (high bit), bytes 1 and 2 the
/// width, the rest is the text.
TFuzzInput DecodeFuzzInput(const std::uint8_t* Data, std::size_t Size);

/// The advance-table font number Index.
const TFont& FuzzFont(int Index);

/// Checks Result and Stages, a conversion of Input in Font, against the invariants.
/// Returns an empty string when they hold, else what failed.
std::string CheckResult(const TFuzzInput& Input, const TFont& Font, const std::string& Result,
                        const TConversionStages& Stages);

/// Converts Input through the additive and the literal measuring paths and checks both
/// results, once with each break rule. Returns an empty string when everything holds,
/// else what failed.
std::string CheckConversion(const TFuzzInput& Input);

}  // namespace zelvar::fuzz
