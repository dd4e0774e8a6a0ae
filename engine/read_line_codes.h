// Reading a line back for its text alone, as the reverse conversion without the forward
// options does: the glyph strings that each entry was read from are wanted only where a
// question mark asks which form the letter before it was read in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zelvar/measure.h"

#include "zelvar/reverse.h"

namespace zelvar {

/// ReadGlyphLine, but for a line without question marks Out.Glyphs is left empty.
void ReadGlyphLineCodes(std::string_view Line, const TReverseOptions& Options, std::uint64_t Offset,
                        TReadLine& Out, TUnreadBytes& Unread);

/// ReadGlyphLine for a font whose widths add up, which also gives the line's width as the
/// forward conversion measured it where the reading needs no second look (every kashida
/// of such a line is taken out, so Advances must give the kashida no width); nullopt for
/// any other line.
std::optional<std::int64_t> ReadGlyphLineMeasured(std::string_view Line,
                                                  const TReverseOptions& Options,
                                                  std::uint64_t Offset, const TAdvances& Advances,
                                                  TReadLine& Out, TUnreadBytes& Unread);

}  // namespace zelvar
