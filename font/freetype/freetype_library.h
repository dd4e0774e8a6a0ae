// FreeType, loaded the first time a font must be opened: a run that finds its font's
// measures remembered never maps it and the libraries it needs (libpng, zlib, brotli), nor
// binds their symbols, which costs about a millisecond at every start.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string>

namespace zelvar {

/// The FreeType calls that opening and measuring a face makes.
struct TFreeType {
  decltype(&::FT_Init_FreeType) InitFreeType;
  decltype(&::FT_Done_FreeType) DoneFreeType;
  decltype(&::FT_Open_Face) OpenFace;
  decltype(&::FT_Done_Face) DoneFace;
  decltype(&::FT_Load_Sfnt_Table) LoadSfntTable;
  decltype(&::FT_Select_Size) SelectSize;
  decltype(&::FT_Set_Char_Size) SetCharSize;
  decltype(&::FT_Select_Charmap) SelectCharmap;
  decltype(&::FT_Get_Char_Index) GetCharIndex;
  decltype(&::FT_Load_Glyph) LoadGlyph;
  std::string File;  // the library's file as it was found (through its ABI's link)
};

/// FreeType's calls, loaded on the first call; nullptr when the library or one of them
/// cannot be loaded.
const TFreeType* FreeType();

}  // namespace zelvar
