/*
 * Measures a string as the sum of its bytes' advances, each looked up by the byte's unsigned
 * value.
 */
#include "advance_font.h"

#include <cstdint>

namespace zelvar {

std::int64_t TAdvanceFont::TextWidth(std::string_view Text) const {
  std::int64_t width = 0;
  // The cast keeps bytes above 127 from becoming negative indexes.
  for (char c : Text) width += advances_[static_cast<std::uint8_t>(c)];
  return width;
}

}  // namespace zelvar
