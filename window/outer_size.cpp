/*
 * Derives the inner size that gives the framed window its designed outer size.
 */
#include "outer_size.h"

namespace zelvar {

std::optional<QSize> InnerSizeForOuter(const QSize& Designed, const QSize& Current,
                                       const QSize& Frame) {
  if (Frame.isNull() || Frame.width() < 0 || Frame.height() < 0) return std::nullopt;
  if (Current != Designed) return std::nullopt;
  // For example, a designed 800×600 with a 10×30 frame gives 790×570.
  return Designed - Frame;
}

}  // namespace zelvar
