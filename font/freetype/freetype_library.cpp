/*
 * Loads libfreetype at run time into one static table of function pointers, and records which
 * library file supplied them.
 */
#include "freetype_library.h"

#include <dlfcn.h>

#include "bind_symbol.h"

namespace zelvar {
namespace {

const TFreeType* Load() {
  // The name of the library's ABI, as the linker would have recorded it; never unloaded.
  void* library = ::dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static TFreeType ft;
  const bool bound = BindSymbol(library, "FT_Init_FreeType", ft.InitFreeType) &&
                     BindSymbol(library, "FT_Done_FreeType", ft.DoneFreeType) &&
                     BindSymbol(library, "FT_Open_Face", ft.OpenFace) &&
                     BindSymbol(library, "FT_Done_Face", ft.DoneFace) &&
                     BindSymbol(library, "FT_Load_Sfnt_Table", ft.LoadSfntTable) &&
                     BindSymbol(library, "FT_Select_Size", ft.SelectSize) &&
                     BindSymbol(library, "FT_Set_Char_Size", ft.SetCharSize) &&
                     BindSymbol(library, "FT_Select_Charmap", ft.SelectCharmap) &&
                     BindSymbol(library, "FT_Get_Char_Index", ft.GetCharIndex) &&
                     BindSymbol(library, "FT_Load_Glyph", ft.LoadGlyph);
  if (!bound) return nullptr;
  Dl_info info{};
  // dladdr maps the address of a bound function back to the shared object that holds it. When it
  // fails, File stays empty.
  if (::dladdr(reinterpret_cast<void*>(ft.InitFreeType), &info) != 0 && info.dli_fname) {
    ft.File = info.dli_fname;
  }
  return &ft;
}

}  // namespace

const TFreeType* FreeType() {
  // Load runs once, and later calls return the same table, or the remembered nullptr.
  static const TFreeType* const loaded = Load();
  return loaded;
}

}  // namespace zelvar
