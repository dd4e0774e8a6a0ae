#include "fontconfig_library.h"

#include <dlfcn.h>

namespace zelvar {
namespace {

template <class TFunction>
bool Bind(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(::dlsym(library, name));
  return function != nullptr;
}

const TFontconfig* Load() {
  // The name of the library's ABI, as the linker would have recorded it; never unloaded.
  void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static TFontconfig fc;
  const bool bound = Bind(library, "FcConfigGetCurrent", fc.ConfigGetCurrent) &&
                     Bind(library, "FcConfigAppFontAddFile", fc.ConfigAppFontAddFile) &&
                     Bind(library, "FcConfigGetFontDirs", fc.ConfigGetFontDirs) &&
                     Bind(library, "FcConfigGetConfigFiles", fc.ConfigGetConfigFiles) &&
                     Bind(library, "FcConfigGetConfigDirs", fc.ConfigGetConfigDirs) &&
                     Bind(library, "FcStrListNext", fc.StrListNext) &&
                     Bind(library, "FcStrListDone", fc.StrListDone) &&
                     Bind(library, "FcStrCmpIgnoreCase", fc.StrCmpIgnoreCase) &&
                     Bind(library, "FcPatternCreate", fc.PatternCreate) &&
                     Bind(library, "FcPatternDestroy", fc.PatternDestroy) &&
                     Bind(library, "FcPatternAddString", fc.PatternAddString) &&
                     Bind(library, "FcPatternGetString", fc.PatternGetString) &&
                     Bind(library, "FcPatternGetInteger", fc.PatternGetInteger) &&
                     Bind(library, "FcObjectSetBuild", fc.ObjectSetBuild) &&
                     Bind(library, "FcObjectSetDestroy", fc.ObjectSetDestroy) &&
                     Bind(library, "FcFontList", fc.FontList) &&
                     Bind(library, "FcFontSetDestroy", fc.FontSetDestroy);
  return bound ? &fc : nullptr;
}

}  // namespace

const TFontconfig* Fontconfig() {
  static const TFontconfig* const loaded = Load();
  return loaded;
}

}  // namespace zelvar
