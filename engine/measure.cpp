#include "zelvar/measure.h"

#include <algorithm>
#include <limits>

namespace zelvar {

std::int32_t ClampToInteger(std::int64_t Width) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      Width, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t GetTextWidth(std::string_view Text, const TFont& Font) {
  return ClampToInteger(Font.TextWidth(Text));
}

}  // namespace zelvar
