// Font sizes in points made pixels, as the original platform made them.
#pragma once

namespace zelvar {

/// Points to pixels: MulDiv(points, dpi, 72), rounding half away from zero. 12 pt at
/// 96 dpi is 16 px.
int PointsToPixels(int points, int dpi);

}  // namespace zelvar
