// How the engine measures text: through a font that callers implement, so that the
// engine needs no windowing system.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace zelvar {

/// The whole-pixel advance of each of a font's 256 glyph codes.
using TAdvances = std::array<std::int32_t, 256>;

/// The width of Text in a font whose widths add up: the sum of its bytes' advances.
inline std::int64_t SumOfAdvances(std::string_view Text, const TAdvances& Advances) {
  std::int64_t width = 0;
  for (const char c : Text) width += Advances[static_cast<std::uint8_t>(c)];
  return width;
}

/// A font as the engine sees it: something that tells the pixel width of a single-byte
/// string whose bytes are the font's own glyph codes.
class TFont {
 public:
  virtual ~TFont() = default;
  /// The pixel width of the whole string; the empty string measures 0.
  virtual std::int64_t TextWidth(std::string_view Text) const = 0;
  /// Non-null when every string measures exactly the sum of its bytes' advances (whole
  /// pixels per glyph, no kerning). The engine then keeps running sums instead of
  /// measuring joined strings again.
  virtual const TAdvances* Advances() const { return nullptr; }
  /// False when the font has no glyph of its own for the kashida (60): a kashida would
  /// show as its missing-glyph box, so no line is widened.
  virtual bool HasKashidaGlyph() const { return true; }
};

/// A width limited to the range of a 32-bit Integer, as the engine compares widths.
/// Inline: justification asks it of every line.
inline std::int32_t ClampToInteger(std::int64_t Width) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      Width, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

/// The pixel width of a string in a font, limited to the range of a 32-bit Integer.
std::int32_t GetTextWidth(std::string_view Text, const TFont& Font);

}  // namespace zelvar
