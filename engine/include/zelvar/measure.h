// How the engine measures text: through a font that callers implement, so that the
// engine needs no windowing system.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zelvar {

using TAdvances = std::array<std::int32_t, 256>;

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
};

/// A width limited to the range of a 32-bit Integer, as the engine compares widths.
std::int32_t ClampToInteger(std::int64_t Width);

/// The pixel width of a string in a font, limited to the range of a 32-bit Integer.
std::int32_t GetTextWidth(std::string_view Text, const TFont& Font);

}  // namespace zelvar
