// The line width that the track bar sets.
#pragma once

#include <cstdint>

namespace zelvar {

/// The line width in pixels for a track bar TrackWidth pixels wide at Position (0 to 60):
/// the distance from the position's point to the bar's right end. Position 0 lies 15 pixels
/// from the left end, 60 lies 15 pixels from the right end.
std::int32_t LineWidthFor(std::int32_t TrackWidth, std::int32_t Position);

}  // namespace zelvar
