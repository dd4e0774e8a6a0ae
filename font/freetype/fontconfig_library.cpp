/*
 * Loads libfontconfig at run time and fills one static table of function pointers. Fontconfig()
 * runs the load once and hands every caller the same table, or nullptr.
 */
#include "fontconfig_library.h"

#include <dlfcn.h>

#include "bind_symbol.h"

namespace zelvar {
namespace {

const TFontconfig* Load() {
  // The name of the library's ABI, as the linker would have recorded it; never unloaded.
  void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static TFontconfig fc;
  // The && chain stops at the first symbol that cannot be bound. The table may then be partly
  // filled, but it is never handed out, because nullptr is returned instead.
  const bool bound = BindSymbol(library, "FcConfigGetCurrent", fc.ConfigGetCurrent) &&
                     BindSymbol(library, "FcConfigAppFontAddFile", fc.ConfigAppFontAddFile) &&
                     BindSymbol(library, "FcConfigGetFontDirs", fc.ConfigGetFontDirs) &&
                     BindSymbol(library, "FcConfigGetConfigFiles", fc.ConfigGetConfigFiles) &&
                     BindSymbol(library, "FcConfigGetConfigDirs", fc.ConfigGetConfigDirs) &&
                     BindSymbol(library, "FcStrListNext", fc.StrListNext) &&
                     BindSymbol(library, "FcStrListDone", fc.StrListDone) &&
                     BindSymbol(library, "FcStrCmpIgnoreCase", fc.StrCmpIgnoreCase) &&
                     BindSymbol(library, "FcPatternCreate", fc.PatternCreate) &&
                     BindSymbol(library, "FcPatternDestroy", fc.PatternDestroy) &&
                     BindSymbol(library, "FcPatternAddString", fc.PatternAddString) &&
                     BindSymbol(library, "FcPatternGetString", fc.PatternGetString) &&
                     BindSymbol(library, "FcPatternGetInteger", fc.PatternGetInteger) &&
                     BindSymbol(library, "FcObjectSetBuild", fc.ObjectSetBuild) &&
                     BindSymbol(library, "FcObjectSetDestroy", fc.ObjectSetDestroy) &&
                     BindSymbol(library, "FcFontList", fc.FontList) &&
                     BindSymbol(library, "FcFontSetDestroy", fc.FontSetDestroy);
  return bound ? &fc : nullptr;
}

}  // namespace

const TFontconfig* Fontconfig() {
  // Initializing a function-local static runs Load exactly once, even when threads race. A failed
  // load is remembered and never retried.
  static const TFontconfig* const loaded = Load();
  return loaded;
}

}  // namespace zelvar
