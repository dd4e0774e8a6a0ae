/*
 * Gives a text's width as the font measures it, as a 32-bit integer.
 */
#include "zelvar/measure.h"

namespace zelvar {

std::int32_t GetTextWidth(std::string_view Text, const TFont& Font) {
  return ClampToInteger(Font.TextWidth(Text));
}

}  // namespace zelvar
