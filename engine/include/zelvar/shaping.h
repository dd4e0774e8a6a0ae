// Shaping: characters to letter-table codes, ligatures in context, digit runs kept
// left to right, and each code's contextual glyph string. All in logical order.
#pragma once

#include <string_view>
#include <vector>

#include "letters.h"

namespace zelvar {

using TCodes = std::vector<TCode>;
/// One glyph string per code, parallel to the codes it was made from. The views point
/// into the constant letter table.
using TCodesStr = std::vector<std::string_view>;

/// One code per input byte: its one-character entry, or UnknownCode.
void TextToCodes(TCodes& Codes, std::string_view Input);
/// Replaces the sequences that have a multi-character entry, where their neighbours allow.
void ApplyLigatures(const TCodes& Src, TCodes& Dst);
/// Reverses each run of two or more codes that begins with a digit and holds only digits
/// and full stops, so that numbers read left to right once the line is turned around.
void ReverseNumbers(TCodes& Codes);
/// The glyph string of each code in the form its neighbours call for.
void CodesToGlyphs(const TCodes& Codes, TCodesStr& Glyphs);

}  // namespace zelvar
