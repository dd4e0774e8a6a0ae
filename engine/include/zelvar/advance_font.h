// A font given by a table of 256 whole-pixel advances, measured as the original
// platform measured bitmap-exact fonts: the sum of the glyphs' advances.
#pragma once

#include "measure.h"

namespace zelvar {

class TAdvanceFont final : public TFont {
 public:
  explicit TAdvanceFont(const TAdvances& advances) : advances_(advances) {}
  std::int64_t TextWidth(std::string_view Text) const override;
  const TAdvances* Advances() const override { return &advances_; }

 private:
  TAdvances advances_;
};

}  // namespace zelvar
