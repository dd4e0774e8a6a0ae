// What a font's own tables say about how it is reached and how it is hinted. Both font
// layers (Qt's and FreeType's) read the same raw sfnt tables, so they decide alike.
#pragma once

#include <string_view>

namespace zelvar {

/// True when the font's only Windows character map is the symbol one (3,0), whose byte
/// codes sit at U+F000 + byte; false when it has a Unicode map (or no readable cmap).
bool HasOnlySymbolCmap(std::string_view cmap);

/// True when FreeType runs the font's own hinting program rather than its auto-hinter under
/// full hinting: a font with an fpgm or prep table or with glyph instructions (maxp).
bool CarriesHinting(std::string_view fpgm, std::string_view prep, std::string_view maxp);

}  // namespace zelvar
