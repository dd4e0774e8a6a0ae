// Reading a line back for its text alone, as the reverse conversion without the forward
// options does: the glyph strings that each entry was read from are wanted only where a
// question mark asks which form the letter before it was read in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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
/// any other line. A line with a width and no question marks keeps no glyph strings
/// (Out.Glyphs empty): WidthOfFirstEntries measures its first part.
std::optional<std::int64_t> ReadGlyphLineMeasured(std::string_view Line,
                                                  const TReverseOptions& Options,
                                                  std::uint64_t Offset, const TAdvances& Advances,
                                                  TReadLine& Out, TUnreadBytes& Unread);

/// The width of the first Count entries, in reading order, of a line that
/// ReadGlyphLineMeasured measured, the kashidas taken out counting for nothing. Their
/// glyph strings are the line's last ones: the line is turned whole, and a digit run,
/// turned again, stays within one part.
std::int64_t WidthOfFirstEntries(std::string_view Line, std::size_t Count,
                                 const TAdvances& Advances);

/// The text of a line as ReadGlyphLineCodes and AppendLineText give it for a paragraph's
/// first line, written straight from the glyph codes, for the common line: no question
/// mark, no tatweel kept, every byte read as a glyph string or a kashida stroke between
/// them. False for any other line, Out left as it was.
bool AppendCommonLineText(std::string_view Line, const TReverseOptions& Options, std::string& Out);

/// What the paragraph joiner asks of a line whose text AppendMeasuredLineText wrote.
struct TLineText {
  std::int64_t Width = 0;       // as the forward conversion measured the line
  std::int64_t FirstWidth = 0;  // of its first part
  std::uint8_t FirstKind = 0;   // the kinds of part of its first and last entries
  std::uint8_t LastKind = 0;
  bool OnePart = true;
  bool HasKashida = false;  // the line as given holds kashida strokes
  bool Empty = true;        // no entries: nothing but kashida strokes, or nothing at all
  // Its last entry is a digit; an entry other than spaces; the last such is Arabic.
  bool EndsInDigit = false;
  bool AnySolid = false;
  bool EndsArabic = false;
  /// What the line leaves to a line that continues it, as ContextAfter gives it.
  TLineContext After(TLineContext Before) const {
    return {AnySolid ? EndsArabic : Before.ArabicBefore, EndsInDigit};
  }
};

/// A font's advances, each as wide as a line's width.
using TWideAdvances = std::array<std::int64_t, 256>;

/// AppendCommonLineText for a font whose widths add up, which also measures the line as
/// ReadGlyphLineMeasured and finds its first and last parts (Kinds: each entry's kind of
/// part). Advances must give the kashida no width.
bool AppendMeasuredLineText(std::string_view Line, const TReverseOptions& Options,
                            const TWideAdvances& Advances, const std::uint8_t* Kinds,
                            std::string& Out, TLineText& Text);

/// Makes the text that AppendMeasuredLineText wrote, as for a paragraph's first line, that
/// of a line after Before in its paragraph: only a comma or a semicolon before the line's
/// first other character looks at the text before it.
void ContinueLineText(char* Begin, char* End, TLineContext Before);

}  // namespace zelvar
