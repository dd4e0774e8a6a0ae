// Fonts for engine tests: an advance table built from a few rules, and a wrapper that
// hides a font's additivity so the engine takes its literal, measure-everything path.
#pragma once

#include <cstdint>
#include <string_view>

#include "zelvar/advance_font.h"
#include "zelvar/measure.h"

namespace zelvar::testing {

/// Measures exactly like the wrapped font but claims no additive widths, so every
/// width the engine needs is measured on the joined string.
class TLiteralFont final : public TFont {
 public:
  explicit TLiteralFont(const TFont& inner) : inner_(inner) {}
  std::int64_t TextWidth(std::string_view Text) const override { return inner_.TextWidth(Text); }

 private:
  const TFont& inner_;
};

/// Every glyph Glyph px, the space Space px, the kashida Kashida px, and the vowel
/// marks (6B to 72) Mark px.
inline TAdvances MakeAdvances(std::int32_t Glyph, std::int32_t Space, std::int32_t Kashida,
                              std::int32_t Mark) {
  TAdvances advances{};
  advances.fill(Glyph);
  advances[0x20] = Space;
  advances[0x60] = Kashida;
  for (int b = 0x6B; b <= 0x72; ++b) advances[static_cast<std::size_t>(b)] = Mark;
  return advances;
}

}  // namespace zelvar::testing
