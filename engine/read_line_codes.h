// Reading a line back for its text alone, as the reverse conversion without the forward
// options does: the glyph strings that each entry was read from are wanted only where a
// question mark asks which form the letter before it was read in.
#pragma once

#include <cstdint>
#include <string_view>

#include "zelvar/reverse.h"

namespace zelvar {

/// ReadGlyphLine, but for a line without question marks Out.Glyphs is left empty.
void ReadGlyphLineCodes(std::string_view Line, const TReverseOptions& Options, std::uint64_t Offset,
                        TReadLine& Out, TUnreadBytes& Unread);

}  // namespace zelvar
