#include <cstdint>

#include "screen_units.h"

namespace zelvar {

int PointsToPixels(int points, int dpi) {
  // MulDiv: the exact product over 72, rounded half away from zero.
  const std::int64_t product = static_cast<std::int64_t>(points) * dpi;
  const std::int64_t half = product >= 0 ? 36 : -36;
  return static_cast<int>((product + half) / 72);
}

}  // namespace zelvar
