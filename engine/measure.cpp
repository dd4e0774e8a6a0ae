#include "measure.h"

#include <algorithm>
#include <limits>

namespace zelvar {

std::int32_t GetTextWidth(std::string_view Text, const TFont& Font) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(Font.TextWidth(Text), lo, hi));
}

}  // namespace zelvar
