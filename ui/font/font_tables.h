// What a font's own tables say about how it is reached and how it is hinted.
#pragma once

#include <QRawFont>

namespace zelvar {

/// True when the font's only Windows character map is the symbol one (3,0), whose byte
/// codes sit at U+F000 + byte; false when it has a Unicode map (or no readable cmap).
bool HasOnlySymbolCmap(const QRawFont& font);

/// True when FreeType runs the font's own hinting program rather than its auto-hinter under
/// full hinting: a font with an fpgm or prep table or with glyph instructions.
bool CarriesHinting(const QRawFont& font);

}  // namespace zelvar
