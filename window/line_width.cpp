#include "line_width.h"

#include <cmath>

namespace zelvar {

std::int32_t LineWidthFor(std::int32_t TrackWidth, std::int32_t Position) {
  // Computed in 80-bit extended, step by step: users' line breaks were set at these widths,
  // and double precision lands one pixel off at some of them (282 wide at 25 gives 163,
  // not 162).
  const long double q = static_cast<long double>(TrackWidth - 30) / 60.0L;
  const long double p = static_cast<long double>(Position) * q;
  const long double s = p + 15.0L;
  return TrackWidth - static_cast<std::int32_t>(std::trunc(s));
}

}  // namespace zelvar
