// The range a glyph's advance is taken in, whatever a font claims: the line breaking and
// the kashida fill rely on widths that are never negative and never absurdly large.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zelvar/measure.h"

namespace zelvar {

/// The widest advance taken at a pixel (em) size: eight ems, beyond any real glyph.
std::int32_t MaxAdvance(int pixelSize);

/// What ClampAdvances changed in a font's advance table.
struct TAdvanceClamp {
  int Negative = 0;  // negative advances, now 0
  int TooWide = 0;   // advances above MaxAdvance, now MaxAdvance
  std::int32_t Max = 0;
  bool operator==(const TAdvanceClamp&) const = default;
};

/// Limits every advance to 0..MaxAdvance(pixelSize). Both font layers build their advance
/// table through it, so that the window and the command line measure alike.
TAdvanceClamp ClampAdvances(TAdvances& advances, int pixelSize);

/// What a user should know about a loaded font, one plain sentence each: advances that
/// were clamped, and, when lines are to be justified, a missing kashida glyph.
std::vector<std::string> FontWarnings(const TAdvanceClamp& clamp, bool hasKashidaGlyph,
                                      bool justify);

}  // namespace zelvar
