// Installed font families, found through fontconfig as the window's font list finds them,
// plus Zelvar's bundled fonts.
#pragma once

#include <optional>
#include <string>

namespace zelvar {

struct TFontFace {
  std::string Path;
  int Index = 0;  // of the face within the file (a collection holds several)
};

/// The regular face of a family: an installed font, or a bundled one (BundledFontFiles), whose
/// family name is exactly this one apart from case. Never a substitute: nullopt when no font
/// has the name.
std::optional<TFontFace> FindFamily(const std::string& family);

}  // namespace zelvar
