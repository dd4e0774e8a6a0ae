/*
 * Clamps a font's advance table into 0..MaxAdvance and turns the counts of what it changed into
 * warnings for the user. ClampAdvances must run first, since FontWarnings reads only the
 * TAdvanceClamp it returns.
 */
#include "advance_limits.h"

#include <algorithm>

namespace zelvar {

// A pixelSize below 1 counts as 1, so the ceiling is never under 8 px; at 16 px it is 128.
std::int32_t MaxAdvance(int pixelSize) { return 8 * std::max(pixelSize, 1); }

TAdvanceClamp ClampAdvances(TAdvances& advances, int pixelSize) {
  TAdvanceClamp clamp;
  clamp.Max = MaxAdvance(pixelSize);
  for (std::int32_t& advance : advances) {
    // Each advance lands in at most one tally, and 0 and Max themselves stay as they are.
    if (advance < 0) {
      ++clamp.Negative;
      advance = 0;
    } else if (advance > clamp.Max) {
      ++clamp.TooWide;
      advance = clamp.Max;
    }
  }
  return clamp;
}

namespace {

std::string Glyphs(int count) {
  // Picks singular or plural: 1 gives "1 glyph has", 3 gives "3 glyphs have".
  return std::to_string(count) + (count == 1 ? " glyph has" : " glyphs have");
}

}  // namespace

std::vector<std::string> FontWarnings(const TAdvanceClamp& clamp, bool hasKashidaGlyph,
                                      bool justify) {
  std::vector<std::string> warnings;
  if (clamp.Negative > 0) {
    warnings.push_back(Glyphs(clamp.Negative) + " a negative advance, taken as 0 px");
  }
  if (clamp.TooWide > 0) {
    warnings.push_back(Glyphs(clamp.TooWide) + " an advance wider than eight ems, taken as " +
                       std::to_string(clamp.Max) + " px");
  }
  if (!hasKashidaGlyph && justify) {
    warnings.push_back(
        "it has no kashida glyph (code 60 shows its missing-glyph box), so no line is "
        "justified");
  }
  return warnings;
}

}  // namespace zelvar
