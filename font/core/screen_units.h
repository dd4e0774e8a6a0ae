// Font sizes in points made pixels at a screen resolution. Both programs use this one
// rounding, so that a size in the window and the same --size on the command line give the
// same pixel size and so the same line breaks.
#pragma once

namespace zelvar {

/// Points to pixels: MulDiv(points, dpi, 72), rounding half away from zero. 12 pt at
/// 96 dpi is 16 px.
int PointsToPixels(int points, int dpi);

}  // namespace zelvar
