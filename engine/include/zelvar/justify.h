// Kashida justification: widening a full line with tatweel strokes before the glyphs
// that join to the following letter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kashida_points.h"
#include "letters.h"
#include "measure.h"

namespace zelvar {

inline constexpr std::uint8_t KashidaGlyph = 0x60;

/// Widens Line to Width by kashidas. A line that no kashida can widen (no kashida point
/// in it, or a kashida glyph without width) comes back as it was given.
void JustifyLine(std::string_view Line, const TFont& Font, std::int32_t Width, std::string& Result);

/// The same widening for a font whose widths are the sums of Advances, appended to Out;
/// LineWidth is what Line measures in that font. Line must not view Out.
void AppendJustifiedLine(std::string_view Line, std::int64_t LineWidth, const TAdvances& Advances,
                         std::int32_t Width, std::string& Out);

}  // namespace zelvar
