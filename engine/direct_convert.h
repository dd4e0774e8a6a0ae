// The conversion for fonts whose widths are additive, done over flat byte arrays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zelvar/measure.h"

namespace zelvar {

/// Gives exactly what the stages give for a font with these advances, with one array of
/// one-byte codes and one glyph buffer instead of an array per stage and a string per run.
void ConvertAdditive(std::string_view Text, const TAdvances& Advances, std::int32_t Width,
                     bool DoJustify, std::string& Result);

}  // namespace zelvar
