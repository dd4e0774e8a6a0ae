// Opening a font file for FreeType so that a bad path fails at once and says why.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace zelvar {

/// Opens face faceIndex of the font file at path. Anything but a regular file (a named
/// pipe, a device, a folder) is refused before it is read, so that opening never waits.
/// Returns the face, or nullptr with *error set to the cause in words, without the path.
FT_Face OpenFontFace(FT_Library library, const std::string& path, int faceIndex,
                     std::string* error);

/// FreeType's own words for an error code ("invalid table"), with the code.
std::string FreeTypeErrorText(FT_Error error);

}  // namespace zelvar
