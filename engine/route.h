// The one place where the settings of a conversion decide how it goes; ConvertText, the
// stream of the command line and the live conversion of the window all ask here.
#pragma once

#include "zelvar/break_rule.h"
#include "zelvar/measure.h"

namespace zelvar {

struct TRoute {
  // The font's advances, for the single pass; null for a font whose strings do not
  // measure as sums of advances, which goes through the stages measuring joined strings.
  const TAdvances* Advances;
  // Whether lines that the width ended are widened with kashidas.
  bool Justify;
  // Where the width may end a line; every route honours it alike.
  TBreakRule Breaks;
};

/// How Font converts with DoJustify and Breaks asked for.
inline TRoute RouteFor(const TFont& Font, bool DoJustify,
                       TBreakRule Breaks = TBreakRule::BetweenRuns) {
  // A font without a kashida glyph would print its missing-glyph box for every kashida.
  return {Font.Advances(), DoJustify && Font.HasKashidaGlyph(), Breaks};
}

}  // namespace zelvar
