// A font whose widths add up: every string measures the sum of its glyphs' whole-pixel
// advances, with no kerning. The real fonts (FtFont, QvFont) are such fonts, and so are the
// engine tests' fonts, whose advances are given as a table.
#pragma once

#include <string_view>

#include "measure.h"

namespace zelvar {

class TAdvanceFont : public TFont {
 public:
  explicit TAdvanceFont(const TAdvances& advances = {}) : advances_(advances) {}
  /// O(length): the sum of per-byte advances.
  std::int64_t TextWidth(std::string_view Text) const final {
    return SumOfAdvances(Text, advances_);
  }
  /// Always non-null.
  const TAdvances* Advances() const final { return &advances_; }

 protected:
  TAdvances advances_;  // filled in by a font layer when it loads a font
};

}  // namespace zelvar
