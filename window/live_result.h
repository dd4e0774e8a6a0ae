// The result view kept as the conversion of the text box: the one way an edit of the text,
// or a new setting, reaches the screen. The edit travels as the text box made it; only
// the units around it decode again, only the lines it can change convert again, and only
// the result's lines that changed are measured again.
#pragma once

#include <QStringView>
#include <cstdint>

#include "live_conversion.h"

namespace zelvar {

class TResultView;

/// Brings View's caption to the conversion of Text, which is the text last shown after
/// Change (an empty change where only the font, the width, the justify setting or the break
/// rule is new).
/// Where Conversion keeps nothing (the first time, or after a failure), the whole text
/// converts and replaces the caption. A failure leaves Conversion to start again.
void ShowConversion(TLiveConversion& Conversion, TResultView& View, QStringView Text,
                    const TTextChange& Change, const TFont& Font, std::int32_t Width,
                    bool DoJustify, TBreakRule Breaks = TBreakRule::BetweenRuns);

}  // namespace zelvar
