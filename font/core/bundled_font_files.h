// Where Zelvar's own fonts lie: installed beside the programs, or still in the source tree
// when the programs run from the build tree.
#pragma once

#include <filesystem>
#include <vector>

namespace zelvar {

/// Every *.ttf and *.otf (any case) of the bundled font folder, sorted by name: the folder
/// ../share/zelvar/fonts next to the running executable, or the source tree's fonts/ when
/// that does not exist. Empty when neither holds a font.
std::vector<std::filesystem::path> BundledFontFiles();

}  // namespace zelvar
