#include "freetype_library.h"

#include <dlfcn.h>

namespace zelvar {
namespace {

template <class TFunction>
bool Bind(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(::dlsym(library, name));
  return function != nullptr;
}

const TFreeType* Load() {
  // The name of the library's ABI, as the linker would have recorded it; never unloaded.
  void* library = ::dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static TFreeType ft;
  const bool bound = Bind(library, "FT_Init_FreeType", ft.InitFreeType) &&
                     Bind(library, "FT_Done_FreeType", ft.DoneFreeType) &&
                     Bind(library, "FT_Open_Face", ft.OpenFace) &&
                     Bind(library, "FT_Done_Face", ft.DoneFace) &&
                     Bind(library, "FT_Load_Sfnt_Table", ft.LoadSfntTable) &&
                     Bind(library, "FT_Select_Size", ft.SelectSize) &&
                     Bind(library, "FT_Set_Char_Size", ft.SetCharSize) &&
                     Bind(library, "FT_Select_Charmap", ft.SelectCharmap) &&
                     Bind(library, "FT_Get_Char_Index", ft.GetCharIndex) &&
                     Bind(library, "FT_Load_Glyph", ft.LoadGlyph);
  if (!bound) return nullptr;
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(ft.InitFreeType), &info) != 0 && info.dli_fname) {
    ft.File = info.dli_fname;
  }
  return &ft;
}

}  // namespace

const TFreeType* FreeType() {
  static const TFreeType* const loaded = Load();
  return loaded;
}

}  // namespace zelvar
