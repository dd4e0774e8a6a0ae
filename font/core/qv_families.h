// The QV families both programs know by name, and the largest font size they accept.
#pragma once

namespace zelvar {

/// The family both programs start with when it is installed.
inline constexpr const char* kDefaultFamily = "QVtTarvelLight";
/// The family Zelvar brings along (fonts/), used when the default one is missing.
inline constexpr const char* kBundledFamily = "QVZelvarNaskh";

/// The largest size in points: larger sizes are refused, so that no size can exhaust
/// memory or stall a program on giant glyphs. At 96 dpi it is 2184 pixels.
inline constexpr int kMaxPoints = 1638;

}  // namespace zelvar
