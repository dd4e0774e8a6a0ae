// The input that the engine benchmarks share: one face and one prose, so that the forward
// and the reverse conversions are measured on the same codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zelvar/advance_font.h"

namespace zelvar::bench {

/// The width of the lines that the benchmarks break the prose into.
inline constexpr std::int32_t kLineWidth = 520;

/// Widths like a real QV face at a text size: letters 5 to 14 px, space and kashida 4,
/// vowel marks 0.
const TAdvanceFont& BenchFont();

/// ArabicText(Size, Paragraph), made once for each Size and Paragraph.
const std::string& BenchText(std::size_t Size, bool Paragraph);

}  // namespace zelvar::bench
