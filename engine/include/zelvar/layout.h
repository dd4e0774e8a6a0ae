// Runs and lines: the shaped glyph strings grouped into runs in visual order, broken
// into lines of a pixel width, and each line's text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "break_rule.h"
#include "code_properties.h"
#include "measure.h"
#include "shaping.h"

namespace zelvar {

struct TPart {
  std::uint8_t Kind;  // kArabicRun, kOtherRun or kLineBreak; at spaces kWord, kSpaces or kLineBreak
  std::string Text;   // visual order; empty for a line break
};
using TParts = std::vector<TPart>;

struct TLine {
  std::int32_t FirstPart;
  std::int32_t LastPart;  // FirstPart - 1 for an empty line
  bool Justify;           // the width limit ended the line
};
using TLines = std::vector<TLine>;

struct TBreak {
  std::int32_t Position;  // the part that begins the line after the break
  bool ByWidth;
};

/// The parts of the text: its runs, or, where lines break at spaces, its words and spaces.
void SplitParts(const TCodes& Codes, const TCodesStr& Glyphs, TParts& Parts,
                TBreakRule Rule = TBreakRule::BetweenRuns);
/// The width of parts First to Last, their texts joined in array order and measured whole.
std::int32_t PartsWidth(const TParts& Parts, std::int32_t First, std::int32_t Last,
                        const TFont& Font);
/// The lines of Parts, every candidate line measured whole in Font.
void BreakLines(const TParts& Parts, std::int32_t Width, const TFont& Font, TLines& Lines,
                TBreakRule Rule = TBreakRule::BetweenRuns);
/// The same lines for a font whose widths are the sums of Advances, each part measured once.
void BreakLines(const TParts& Parts, std::int32_t Width, const TAdvances& Advances, TLines& Lines,
                TBreakRule Rule = TBreakRule::BetweenRuns);
/// The line's text, its last part leftmost.
std::string LineText(TLine Line, const TParts& Parts);

}  // namespace zelvar
